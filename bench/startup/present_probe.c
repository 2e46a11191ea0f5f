/* Preloaded into a program under measurement: at its first SDL_RenderPresent it writes the
 * monotonic clock, in nanoseconds, to the file descriptor named by PRESENT_PROBE_FD. The same
 * probe goes into the game and the bare program, so both pay the same for it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;

static int reported;

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    if (reported) return;
    reported = 1;
    const char* fd_text = getenv("PRESENT_PROBE_FD");
    if (!fd_text) return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[32];
    const int n = snprintf(line, sizeof line, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    if (n > 0) (void)!write(atoi(fd_text), line, (size_t)n);
}
