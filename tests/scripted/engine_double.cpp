#include "engine_double.h"

#include "omega.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace double_engine {

namespace {

struct State {
    std::vector<std::string> trace;
    OE_Proc init = nullptr, draw = nullptr, quit_proc = nullptr, timer_proc = nullptr;
    std::unique_ptr<std::uint8_t[]> timer; // the record: first byte 'active'
    std::int32_t mouse_x = 0, mouse_y = 0;
    std::array<bool, 3> button_down{}, button_pending{}, button_press{};
    std::array<bool, 256> key_down{}, key_pending{}, key_press{};
    bool quit = false;
    int ticks = 0, frames = 0;
    std::int32_t textures = 0, fonts = 0;
    std::string int_text;
};

State& S() {
    static State state;
    return state;
}

std::string Quote(const char* s) {
    if (s == nullptr) return "null";
    std::string out = "\"";
    for (const char* p = s; *p != 0; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string F(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

template <class... Parts> void Record(const char* name, const Parts&... parts) {
    std::string line = name;
    ((line += ' ', line += parts), ...);
    S().trace.push_back(std::move(line));
}

std::string I(long long v) { return std::to_string(v); }

void Tick() {
    State& s = S();
    StartTick();
    s.trace.push_back("@tick " + std::to_string(++s.ticks));
    if (s.timer_proc != nullptr && s.timer[0] == 1) s.timer_proc();
}

void Frame() {
    State& s = S();
    s.trace.push_back("@frame " + std::to_string(++s.frames));
    if (s.draw != nullptr) s.draw();
}

} // namespace

float WidthOf(const std::string& text, float scale, float step) {
    return static_cast<float>(text.size()) * (10.0f + step) * scale;
}

std::vector<std::string>& Trace() { return S().trace; }

void Reset() {
    S() = State{};
}

void MoveMouse(std::int32_t x, std::int32_t y) {
    S().mouse_x = x;
    S().mouse_y = y;
}

void SetButton(std::int32_t b, bool down) {
    if (b < 0 || b > 2) return;
    auto i = static_cast<std::size_t>(b);
    if (down && !S().button_down[i]) S().button_pending[i] = true;
    S().button_down[i] = down;
}

void SetKey(std::int32_t vk, bool down) {
    if (vk < 0 || vk > 255) return;
    auto i = static_cast<std::size_t>(vk);
    if (down && !S().key_down[i]) S().key_pending[i] = true;
    S().key_down[i] = down;
}

void StartTick() {
    State& s = S();
    s.button_press = s.button_pending;
    s.button_pending.fill(false);
    s.key_press = s.key_pending;
    s.key_pending.fill(false);
}

void RunScript(const std::string& script) {
    State& s = S();
    std::istringstream in(script);
    for (std::string line; !s.quit && std::getline(in, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string cmd, what;
        long long a = 0, b = 0;
        if (!(words >> cmd)) continue;
        if (cmd == "ticks" && words >> a) {
            for (long long i = 0; i < a && !s.quit; ++i) Tick();
        } else if (cmd == "frame") {
            Frame();
        } else if (cmd == "run" && words >> a) {
            for (long long i = 0; i < a && !s.quit; ++i) {
                Tick();
                if (!s.quit) Frame();
            }
        } else if (cmd == "mouse" && words >> a >> b) {
            MoveMouse(static_cast<std::int32_t>(a), static_cast<std::int32_t>(b));
        } else if ((cmd == "press" || cmd == "release") && words >> what >> a) {
            if (what == "mouse") SetButton(static_cast<std::int32_t>(a), cmd == "press");
            if (what == "key") SetKey(static_cast<std::int32_t>(a), cmd == "press");
        } else if (cmd == "quit") {
            s.quit = true;
        } else {
            s.trace.push_back("@bad-script-line " + line);
        }
    }
}

} // namespace double_engine

using namespace double_engine;

extern "C" {

void OE_RegProcedure(int32_t kind, OE_Proc proc) {
    Record("OE_RegProcedure", I(kind));
    if (kind == OE_PROC_INIT) S().init = proc;
    if (kind == OE_PROC_DRAW) S().draw = proc;
    if (kind == OE_PROC_QUIT) S().quit_proc = proc;
}

void* Timer_Create(OE_Proc proc, int32_t interval_ms, int32_t flags) {
    Record("Timer_Create", I(interval_ms), I(flags));
    S().timer_proc = proc;
    S().timer = std::make_unique<std::uint8_t[]>(16); // starts inactive: the game must set it
    return S().timer.get();
}

void OE_SetScreenOptions(int32_t w, int32_t h, int32_t bpp, int32_t refresh, bool fs, bool vsync) {
    Record("OE_SetScreenOptions", I(w), I(h), I(bpp), I(refresh), I(fs), I(vsync));
}
void OE_SetWndPosition(int32_t x, int32_t y) { Record("OE_SetWndPosition", I(x), I(y)); }
void OE_ShowCursor(bool show) { Record("OE_ShowCursor", I(show)); }
void OE_SetWndName(const char* caption) { Record("OE_SetWndName", Quote(caption)); }

void OE_Init(int32_t flags, int32_t reserved) {
    Record("OE_Init", I(flags), I(reserved));
    State& s = S();
    s.trace.push_back("@timer-active " + std::to_string(s.timer ? s.timer[0] : -1));
    s.trace.push_back("@init");
    if (s.init != nullptr) s.init();
    // The script and the trace live in the folder the test names, else in the working directory.
    const char* folder = std::getenv("ENGINE_DOUBLE_FOLDER");
    const std::string at = folder != nullptr ? std::string(folder) + "/" : "";
    std::ifstream script(at + "engine-script.txt");
    std::stringstream text;
    text << script.rdbuf();
    RunScript(text.str());
    s.trace.push_back("@quit");
    if (s.quit_proc != nullptr) s.quit_proc();
    std::ofstream out(at + "engine-trace.txt", std::ios::binary);
    for (const std::string& line : s.trace) out << line << '\n';
}

void OE_Quit(void) {
    Record("OE_Quit");
    S().quit = true;
}

bool Tex_LoadMaskFromFile(const char* path) {
    Record("Tex_LoadMaskFromFile", Quote(path));
    return true;
}
int32_t Tex_LoadFromFile(const char* path, int32_t colour, int32_t flags) {
    Record("Tex_LoadFromFile", Quote(path), I(colour), I(flags));
    return ++S().textures;
}
void Tex_FreeMask(void) { Record("Tex_FreeMask"); }
int32_t Text_LoadFontFromFile(const char* tex, const char* font, int32_t colour, int32_t flags) {
    Record("Text_LoadFontFromFile", Quote(tex), Quote(font), I(colour), I(flags));
    return ++S().fonts;
}
void SSprite_Draw(int32_t t, float x, float y, float w, float h, int32_t alpha, float angle, int32_t flags) {
    Record("SSprite_Draw", I(t), F(x), F(y), F(w), F(h), I(alpha), F(angle), I(flags));
}
void Pr2D_Rect(float x, float y, float w, float h, uint32_t colour, uint8_t alpha, int32_t fill) {
    char c[16];
    std::snprintf(c, sizeof c, "%06X", colour);
    Record("Pr2D_Rect", F(x), F(y), F(w), F(h), std::string(c), I(alpha), I(fill));
}
void Text_Draw(int32_t font, float x, float y, const char* text, float scale, float step, int32_t alpha,
               uint32_t colour) {
    char c[16];
    std::snprintf(c, sizeof c, "%06X", colour);
    Record("Text_Draw", I(font), F(x), F(y), Quote(text), F(scale), F(step), I(alpha), std::string(c));
}
float Text_GetWidth(int32_t font, const char* text, float scale, float step) {
    Record("Text_GetWidth", I(font), Quote(text), F(scale), F(step));
    return WidthOf(text != nullptr ? text : "", scale, step);
}
int32_t Mouse_X(void) {
    Record("Mouse_X");
    return S().mouse_x;
}
int32_t Mouse_Y(void) {
    Record("Mouse_Y");
    return S().mouse_y;
}
bool Mouse_Down(int32_t b) {
    Record("Mouse_Down", I(b));
    return b >= 0 && b < 3 && S().button_down[static_cast<std::size_t>(b)];
}
bool Mouse_Press(int32_t b) {
    Record("Mouse_Press", I(b));
    return b >= 0 && b < 3 && S().button_press[static_cast<std::size_t>(b)];
}
bool Key_Down(int32_t vk) {
    return vk >= 0 && vk < 256 && S().key_down[static_cast<std::size_t>(vk)];
}
bool Key_Press(int32_t vk) {
    return vk >= 0 && vk < 256 && S().key_press[static_cast<std::size_t>(vk)];
}
const char* U_IntToStr(int32_t value) {
    Record("U_IntToStr", I(value));
    S().int_text = std::to_string(value);
    return S().int_text.c_str();
}
#ifndef ENGINE_DOUBLE_WITHOUT_MEDIA_PLAY // builds the library that lacks one export
void Media_Play(const char* path, int32_t loops) { Record("Media_Play", Quote(path), I(loops)); }
#endif

} // extern "C"
