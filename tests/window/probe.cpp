// A small program that drives the engine library the way the game does: it loads the library by
// name, looks up the 24 functions, opens a window, draws a known picture and reports every press
// it sees, one line each, on standard output.
//   probe <library> [--fullscreen] [W H]
#include "cp1251.h"
#include "omega.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace cp1251::literals;

namespace {

struct Api {
#define SLOT(name) decltype(&::name) name = nullptr;
    OMEGA_FUNCTIONS(SLOT)
#undef SLOT
} api;

int g_ticks = 0, g_frames = 0;
std::int32_t g_red = 0, g_font = 0;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void OnInit() {
    g_red = api.Tex_LoadFromFile("red.png", -1, 266);
    g_font = api.Text_LoadFontFromFile("atlas.png", "blocks.ofi", -1, 266);
    Say("init " + std::to_string(g_red) + " " + std::to_string(g_font));
}

void OnDraw() {
    ++g_frames;
    api.Pr2D_Rect(0, 0, 320, 240, 0xFFFFFF, 255, 1);
    api.SSprite_Draw(g_red, 20, 20, 64, 64, 255, 0, 1);
    api.Pr2D_Rect(120, 20, 60, 40, 0x0000FF, 255, 0);
    api.Pr2D_Rect(200, 20, 40, 40, 0x00C000, 255, 1);
    api.Text_Draw(g_font, 20, 120, "AB", 2.0f, 0, 255, 0xFF00FF);
}

void OnTimer() {
    ++g_ticks;
    if (g_ticks == 1) Say("pointer " + std::to_string(api.Mouse_X()) + " " + std::to_string(api.Mouse_Y()));
    if (g_ticks == 2 && g_frames > 0) Say("ready");
    for (int b = 0; b < 3; ++b)
        if (api.Mouse_Press(b))
            Say("mouse " + std::to_string(b) + " " + std::to_string(api.Mouse_X()) + " " +
                std::to_string(api.Mouse_Y()));
    for (int k = 1; k < 256; ++k)
        if (api.Key_Press(k)) Say(std::string("key ") + api.U_IntToStr(k));
}

void OnQuit() { Say("quit"); }

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
        std::fprintf(stderr, "probe: %s\n", dlerror());
        return 2;
    }
#define BIND(name)                                                                                 \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(lib, #name));                            \
    if (api.name == nullptr) {                                                                     \
        std::fprintf(stderr, "probe: no %s\n", #name);                                             \
        return 2;                                                                                  \
    }
    OMEGA_FUNCTIONS(BIND)
#undef BIND

    bool fullscreen = false;
    int w = 320, h = 240;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--fullscreen") fullscreen = true;
        else if (i + 1 < argc) {
            w = std::atoi(argv[i]);
            h = std::atoi(argv[++i]);
        }
    }
    api.OE_RegProcedure(1, OnInit);
    api.OE_RegProcedure(0, OnDraw);
    api.OE_RegProcedure(2, OnQuit);
    auto* timer = static_cast<std::uint8_t*>(api.Timer_Create(OnTimer, 15, 0));
    *timer = 1;
    api.OE_SetScreenOptions(w, h, 32, 0, fullscreen, false);
    if (!fullscreen) api.OE_SetWndPosition(10, 20);
    api.OE_ShowCursor(false);
    api.OE_SetWndName("Проба OMEGA"_w1251.c_str());
    api.OE_Init(16, 0);
    return 0;
}
