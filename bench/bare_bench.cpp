// The bare program the start-up benchmark compares the engine with: SDL
// opens a window with an OpenGL ES 1.1 context the way SDL offers one (EGL
// on X11), clears it and presents one frame, then logs when that frame was
// shown (the monotonic clock, milliseconds) as the engine's platform does
// with VEXEL_FIRST_PRESENT_LOG set, and quits. Nothing of the engine is
// linked in (the benches' option reader is a header over the C library).
//
//   bare_bench [--width W] [--height H] [--glx]
//
// --glx makes the context through GLX with the ES profile, as the
// platform does on X11, for comparing like with like.
#include <SDL.h>
#include <GLES/gl.h>

#include <cstdio>
#include <ctime>

#include "benchOptions.h"

int main(int argc, char** argv) {
    uint32_t widthPixels = 480, heightPixels = 320;
    bool glx = false;
    vxbench::Options options("bare_bench", "[--width W] [--height H] [--glx]");
    options.count("width", &widthPixels, 1, vxbench::kMostViewSide);
    options.count("height", &heightPixels, 1, vxbench::kMostViewSide);
    options.flag("glx", &glx);
    if (!options.read(argc, argv)) return 2;
    const int width = static_cast<int>(widthPixels), height = static_cast<int>(heightPixels);
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, glx ? "0" : "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    // Under GLX, OpenGL ES only when the context is made: SDL takes EGL for
    // OpenGL ES 1 otherwise.
    const auto es = [] {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    };
    if (!glx) es();
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (glx) es();
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    glViewport(0, 0, width, height);
    glClearColor(0.2f, 0.4f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::fprintf(stderr, "bare: first frame presented at %.3f ms\n",
                 static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
