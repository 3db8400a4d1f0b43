# Makes DST an exact copy of SRC: changed files copied, files gone from SRC removed from DST.
# DST/fonts is left alone: the build copies the system font there, it has no source in SRC.
# Run as: cmake -DSRC=<dir> -DDST=<dir> -P MirrorAssets.cmake
file(MAKE_DIRECTORY ${DST})
file(GLOB_RECURSE src_files RELATIVE ${SRC} ${SRC}/*)
foreach(f ${src_files})
  get_filename_component(sub ${DST}/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${sub})
  file(COPY_FILE ${SRC}/${f} ${DST}/${f} ONLY_IF_DIFFERENT)
endforeach()
if(EXISTS ${DST})
  file(GLOB_RECURSE dst_files RELATIVE ${DST} ${DST}/*)
  foreach(f ${dst_files})
    if(NOT EXISTS ${SRC}/${f} AND NOT f MATCHES "^fonts/")
      file(REMOVE ${DST}/${f})
    endif()
  endforeach()
endif()
