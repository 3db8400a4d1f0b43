#!/usr/bin/env python3
"""Patches SDL 2.26's emscripten window framebuffer (argument: the SDL source folder).

The framebuffer is made at the canvas's pixel size (device pixel ratio included) instead of the
window's CSS size (and wrapped in a surface of that size), the software renderer reports that
size as its output before it first draws,
and an update sends only the given rectangles to the canvas instead of copying and uploading the
whole picture on every frame. A tree patched already is left as it is."""
import pathlib
import sys

source = pathlib.Path(sys.argv[1])
renderer = source / "src/render/software/SDL_render_sw.c"
code = renderer.read_text()
old_output = "    if (renderer->window) {\n        SDL_GetWindowSize(renderer->window, w, h);"
new_output = "    if (renderer->window) {\n        SDL_GetWindowSizeInPixels(renderer->window, w, h);"
if new_output not in code:
    assert old_output in code, "software renderer output size call not found"
    renderer.write_text(code.replace(old_output, new_output))

video = source / "src/video/SDL_video.c"
code = video.read_text()
old_wrap = "    return SDL_CreateRGBSurfaceFrom(pixels, window->w, window->h, bpp, pitch, Rmask, Gmask, Bmask, Amask);"
new_wrap = """    {
        int pixel_w = window->w, pixel_h = window->h;
        SDL_GetWindowSizeInPixels(window, &pixel_w, &pixel_h);
        return SDL_CreateRGBSurfaceFrom(pixels, pixel_w, pixel_h, bpp, pitch, Rmask, Gmask, Bmask, Amask);
    }"""
if new_wrap not in code:
    assert old_wrap in code, "window framebuffer surface not found"
    video.write_text(code.replace(old_wrap, new_wrap))

path = source / "src/video/emscripten/SDL_emscriptenframebuffer.c"
text = path.read_text()
if "SDL_GetWindowSizeInPixels(window, &w, &h);" in text:
    sys.exit(0)  # patched already

old_size = "    SDL_GetWindowSize(window, &w, &h);\n\n    surface = SDL_CreateRGBSurface"
new_size = "    SDL_GetWindowSizeInPixels(window, &w, &h);\n\n    surface = SDL_CreateRGBSurface"
assert old_size in text, "framebuffer size call not found"
text = text.replace(old_size, new_size)

start = text.index("    /* Send the data to the display */")
end_marker = "    }, surface->w, surface->h, surface->pixels);\n"
end = text.index(end_marker) + len(end_marker)
update = r"""    /* Send the given rectangles to the display (a rectangle of the window's size in CSS pixels,
       as SDL_UpdateWindowSurface passes, means the whole picture). */
    if (numrects == 1 && rects[0].x == 0 && rects[0].y == 0 && rects[0].w == window->w && rects[0].h == window->h) {
        numrects = 0;
    }
    MAIN_THREAD_EM_ASM({
        var w = $0;
        var h = $1;
        var pixels = $2;
        var rects = $3 >> 2;
        var count = $4;
        if (!Module['SDL2']) Module['SDL2'] = {};
        var SDL2 = Module['SDL2'];
        if (SDL2.ctxCanvas !== Module['canvas']) {
            SDL2.ctx = Module['createContext'](Module['canvas'], false, true);
            SDL2.ctxCanvas = Module['canvas'];
        }
        if (SDL2.w !== w || SDL2.h !== h || SDL2.imageCtx !== SDL2.ctx) {
            SDL2.image = SDL2.ctx.createImageData(w, h);
            SDL2.w = w;
            SDL2.h = h;
            SDL2.imageCtx = SDL2.ctx;
            count = 0;
        }
        var data = SDL2.image.data;
        if (SDL2.data32Data !== data) {
            SDL2.data32 = new Int32Array(data.buffer);
            SDL2.data8 = new Uint8Array(data.buffer);
            SDL2.data32Data = data;
        }
        var data32 = SDL2.data32;
        var data8 = SDL2.data8;
        var src = pixels >> 2;
        function send(x, y, rw, rh) {
            if (x < 0) { rw += x; x = 0; }
            if (y < 0) { rh += y; y = 0; }
            if (x + rw > w) rw = w - x;
            if (y + rh > h) rh = h - y;
            if (rw <= 0 || rh <= 0) return;
            for (var row = y; row < y + rh; ++row) {
                var first = row * w + x;
                data32.set(HEAP32.subarray(src + first, src + first + rw), first);
                for (var i = first * 4 + 3, end = (first + rw) * 4; i < end; i += 4) data8[i] = 0xff;
            }
            SDL2.ctx.putImageData(SDL2.image, 0, 0, x, y, rw, rh);
        }
        if (count === 0) {
            send(0, 0, w, h);
        } else {
            for (var r = 0; r < count; ++r) {
                send(HEAP32[rects + 4 * r], HEAP32[rects + 4 * r + 1], HEAP32[rects + 4 * r + 2], HEAP32[rects + 4 * r + 3]);
            }
        }
    }, surface->w, surface->h, surface->pixels, rects, numrects);
"""
text = text[:start] + update + text[end:]
path.write_text(text)
