#include "u_Win.h"

#include "Omega.h"
#include "QurUtils.h"
#include "Setup.h"
#include "cp1251.h"
#include "u_Game_Hero.h"
#include "u_Main.h"
#include "u_Materials.h"
#include "u_Text.h"

using namespace cp1251::literals;

T_Win::T_Win()
    : BackButton(new T_Button("Назад"_w1251.str(), 0, static_cast<float>(std::int64_t{ScreenWidth} - 400) / 2,
                              static_cast<float>(std::int64_t{ScreenHeight} - 128), 400, 64, 0.8f)) {}

void T_Win::Update() {
    if (BackButton->Update()) Main->Switch(kMenuScreen, 5);
}

void T_Win::Draw() {
    engine::Pr2D_Rect(0, 0, static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeight), 0xFFFFFF, 255, 1);
    BackButton->Draw();
    DrawCentredText("Вы набрали очков : "_w1251.str() + IntToStr(Hero->Score), 198.4f, 1.0f, 255, 0x000000);
    if (NewRecord) DrawCentredText("Ура, вы попали в таблицу рекордов"_w1251.str(), 326.4f, 1.0f, 255, 0x000000);
}
