# Link settings of the browser edition's program (emscripten): pegora.js, pegora.wasm and
# pegora.data (the packaged assets), which scripts/web.sh turns into the served page.

# pegora_web_page(<target>): links <target> as the page's program.
function(pegora_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -fexceptions
    # Requests go through the browser's fetch; the data folder lives in IndexedDB.
    -sFETCH=1 -lidbfs.js
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web
    # The program stays alive after main() returns: the browser calls its frames from then on.
    -sEXIT_RUNTIME=0
    # SDL 2.26's audio and timer glue calls dynCall, which emscripten 3.1.6 leaves out unless asked
    # (the list is read from a file: a "$" in a link option does not survive make and the shell).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/src/platform/web/page/library-functions.json
    # emcc's HTML minifier crashes on this emscripten; the page is our own, but keep it off.
    -sMINIFY_HTML=0
    --pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/page/pre.js
    --preload-file ${PEGORA_BUILD_ASSET_DIR}@/assets)
  # The assets (with the copied font) must be in place before the data file is packed.
  add_dependencies(${target} pegora_assets pegora_fonts)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/page/pre.js)
  # A library rebuilt in the prefix (a new recipe) relinks the program, though it comes by -l.
  if(PEGORA_WEB_PREFIX)
    file(GLOB prefix_libraries ${PEGORA_WEB_PREFIX}/lib/*.a)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${prefix_libraries})
  endif()
endfunction()
