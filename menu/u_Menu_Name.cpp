#include "u_Menu_Name.h"

#include "Omega.h"
#include "Setup.h"
#include "cp1251.h"
#include "u_Game_Hero.h"
#include "u_Main.h"
#include "u_Materials.h"
#include "u_Text.h"

using namespace cp1251::literals;

namespace {

// Keys A to Z by virtual-key code - KEY_A, as the Russian layout places the letters.
constexpr auto& kLower = "фисвуапршолдьтщзйкыегмцчня"_w1251;
constexpr auto& kUpper = "ФИСВУАПРШОЛДЬТЩЗЙКЫЕГМЦЧНЯ"_w1251;

// The punctuation keys that carry Russian letters: code, lower case, upper case.
struct LetterKey {
    std::int32_t vk;
    std::string_view lower, upper;
};
constexpr auto& kZhe = "жЖ"_w1251;
constexpr auto& kBe = "бБ"_w1251;
constexpr auto& kYu = "юЮ"_w1251;
constexpr auto& kHa = "хХ"_w1251;
constexpr auto& kHard = "ъЪ"_w1251;
constexpr auto& kE = "эЭ"_w1251;
const LetterKey kLetterKeys[] = {
    {KEY_SEMICOLON, kZhe.view().substr(0, 1), kZhe.view().substr(1)}, {KEY_COMMA, kBe.view().substr(0, 1), kBe.view().substr(1)},
    {KEY_PERIOD, kYu.view().substr(0, 1), kYu.view().substr(1)},   {KEY_LEFT_BRACKET, kHa.view().substr(0, 1), kHa.view().substr(1)},
    {KEY_RIGHT_BRACKET, kHard.view().substr(0, 1), kHard.view().substr(1)}, {KEY_APOSTROPHE, kE.view().substr(0, 1), kE.view().substr(1)},
};

} // namespace

T_M_Name::T_M_Name()
    : Text(Hero->Name),
      Button(std::make_unique<T_Button>("Далее"_w1251.str(), 1, static_cast<float>(std::int64_t{ScreenWidth} - 400) / 2,
                                        static_cast<float>(ScreenHeight) / 1.5f, 400, 64, 0.8f)) {}

void T_M_Name::Update() {
    const bool confirmed = Button->Update() || engine::Key_Press(KEY_ENTER);
    if (!confirmed) {
        ScanKeyboard();
        return;
    }
    Hero->Name = Text.substr(0, kMaxNameLength);
    Hero->Save();
    Main->Switch(kMenuScreen, 5);
}

void T_M_Name::ScanKeyboard() {
    Blink = static_cast<std::uint8_t>(Blink + 8);
    Caret = Blink > 128 ? ' ' : '|';
    const bool shift = engine::Key_Down(KEY_SHIFT);
    for (std::int32_t k = 1; k <= 255; ++k) {
        if (!engine::Key_Press(k)) continue;
        if (k == KEY_BACKSPACE || k == KEY_DELETE) {
            if (!Text.empty()) Text.pop_back();
        } else if (k >= KEY_0 && k <= KEY_9) {
            Text += engine::U_IntToStr(k - KEY_0);
        } else if (k == KEY_SPACE) {
            Text += ' ';
        } else if (k >= KEY_A && k <= KEY_Z) {
            Text += (shift ? kUpper : kLower).view()[static_cast<std::size_t>(k - KEY_A)];
        } else {
            for (const LetterKey& key : kLetterKeys)
                if (key.vk == k) Text += shift ? key.upper : key.lower;
        }
    }
}

void T_M_Name::Draw() {
    const float w = static_cast<float>(ScreenWidth), h = static_cast<float>(ScreenHeight);
    engine::Pr2D_Rect(0, 0, w, h, 0xFFFFFF, 255, 1);
    DrawCentredText("Введите свое имя:"_w1251.str(), h / 2.5f, 0.75f, 255, 0x452F10);
    // Centred without the caret, which hangs at the text's right end.
    const float t = engine::Text_GetWidth(Font, Text.c_str(), 1.0f, 0);
    std::string shown = Text;
    if (Caret != 0) shown += Caret;
    engine::Text_Draw(Font, (w - t) / 2, h / 2, shown.c_str(), 1.0f, 0, 255, 0xED8F03);
    Button->Draw();
}
