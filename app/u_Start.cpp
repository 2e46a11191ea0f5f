#include "u_Start.h"

#include "Omega.h"
#include "Platform.h"
#include "Setup.h"
#include "cp1251.h"
#include "u_SceneM.h"

#include <cstdlib>

using namespace cp1251::literals;

void* GameTimer = nullptr;

namespace {
constexpr auto& kCaption = "Тарлинь (4.05.10) brenox для https://tarlin.example.org"_w1251;
}

void CentreWindow() {
    if (FullScreen) return;
    const std::int32_t desktop_h = os::GetSystemMetrics(os::SM_CYSCREEN);
    const std::int32_t desktop_w = os::GetSystemMetrics(os::SM_CXSCREEN);
    // Integer division truncating toward zero, as the position has always been computed; a
    // window as large as the desktop gets a zero or negative position. Worked out in 64 bits so
    // that no size overflows; the result always fits 32.
    const std::int64_t x = (std::int64_t{desktop_w} - ScreenWidth) / 2;
    const std::int64_t y = (std::int64_t{desktop_h} - ScreenHeight) / 2 - 20;
    engine::OE_SetWndPosition(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

void StartEngine() {
    if (!engine::BindEngine(kEngineLibrary)) {
        os::ShowErrorBox("Error", "Error while loading OMEGA Engine");
        std::exit(1);
    }
    engine::OE_RegProcedure(OE_PROC_INIT, OnInit);
    engine::OE_RegProcedure(OE_PROC_DRAW, OnDraw);
    engine::OE_RegProcedure(OE_PROC_QUIT, OnQuit);
    GameTimer = engine::Timer_Create(OnTimer, 15, 0);
    *static_cast<std::uint8_t*>(GameTimer) = 1; // the record's first byte: active
    engine::OE_SetScreenOptions(ScreenWidth, ScreenHeight, ColorDepth, 0, FullScreen, VSync);
    CentreWindow();
    engine::OE_ShowCursor(false);
    engine::OE_SetWndName(kCaption.c_str());
    engine::OE_Init(16, 0);
}
