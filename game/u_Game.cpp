#include "u_Game.h"

#include "Omega.h"
#include "QurUtils.h"
#include "Random.h"
#include "Setup.h"
#include "cp1251.h"
#include "game_folder.h"
#include "u_Game_Hero.h"
#include "u_Main.h"
#include "u_Materials.h"
#include "u_Records.h"
#include "u_SceneM.h"
#include "u_Songs.h"
#include "u_Text.h"
#include "u_Win.h"

#include <algorithm>

using namespace cp1251::literals;

TGame::TGame() {
    delete Hero; // a quiz created again brings its own player (see OnInit)
    Hero = new T_Hero();
    // 64-bit sums: no window size can overflow them.
    const std::int64_t half_w = ScreenWidth / 2, half_h = ScreenHeight / 2;
    for (std::size_t i = 1; i <= 6; ++i) {
        const std::int64_t column = i <= 3 ? half_w - 512 : half_w;
        const std::int64_t row = half_h + 100 * static_cast<std::int64_t>((i - 1) % 3);
        Buttons[i] = std::make_unique<T_Button>("", -1, static_cast<float>(column), static_cast<float>(row), 512, 64,
                                                0.8f);
    }
    for (std::size_t i = 1; i <= 5; ++i) {
        Lamps[i].X = static_cast<float>(ScreenWidth) / 2 + 128 * (static_cast<float>(i) - 3);
        Lamps[i].Y = static_cast<float>(std::int64_t{ScreenHeight} - 64);
    }
}

void TGame::NewGame() {
    Main->Switch(kQuizScreen, 5);
    Hero->Score = 0;
    Position = 0;
    Order[1] = Random(kSongCount);
    for (std::size_t i = 2; i <= kMelodiesPerGame; ++i) {
        bool repeated = true;
        while (repeated) {
            Order[i] = Random(kSongCount);
            repeated = std::find(Order.begin() + 1, Order.begin() + static_cast<long>(i), Order[i]) !=
                       Order.begin() + static_cast<long>(i);
        }
    }
    NextQuestion(); // melody 1 starts playing during the fade
    for (std::size_t j = 1; j <= kMelodiesPerGame; ++j) Marks[j] = Random(3) + 1;
}

void TGame::NextQuestion() {
    ++Position;
    if (Position > kMelodiesPerGame) {
        ResultScreen->NewRecord = Records->AddScore();
        Main->Switch(kResultScreen, 5);
        return; // the last melody plays on
    }
    Countdown = kTicksPerMelody;
    const std::int32_t m = Order[static_cast<std::size_t>(Position)];
    Buttons[1]->Id = m;
    for (std::size_t j = 2; j <= 6; ++j) {
        bool repeated = true;
        while (repeated) {
            Buttons[j]->Id = Random(kSongCount);
            repeated = false;
            for (std::size_t k = 1; k < j; ++k) repeated = repeated || Buttons[k]->Id == Buttons[j]->Id;
        }
    }
    Correct = Random(6) + 1;
    const auto correct = static_cast<std::size_t>(Correct);
    Buttons[1]->Id = Buttons[correct]->Id;
    Buttons[correct]->Id = m;
    // The engine opens the file itself: an installed copy hands it the path of the file to read.
    engine::Media_Play(gamefolder::ForEngine("Data\\Mid\\" + Songs[static_cast<std::size_t>(m)].File).c_str(), 1);
    for (std::size_t k = 1; k <= 6; ++k) Buttons[k]->Caption = Songs[static_cast<std::size_t>(Buttons[k]->Id)].Title;
}

void TGame::Update() {
    if (engine::Key_Press(KEY_ESCAPE)) Main->Switch(kMenuScreen, 10);
    // One move per tick: once the quiz has moved on in this tick (time out or an answer), a
    // click of the same tick belongs to a question the player never saw and is not judged.
    bool moved = false;
    if (Countdown > 0) {
        --Countdown;
    } else {
        SetLamps(2);
        NextQuestion();
        moved = true;
    }
    for (std::size_t i = 1; i <= 6; ++i) {
        if (!Buttons[i]->Update() || moved) continue; // every button still updates its glow
        if (static_cast<std::int32_t>(i) == Correct) {
            Hero->Score += Countdown / 50;
            SetLamps(1);
        } else {
            SetLamps(3);
        }
        NextQuestion();
        moved = true;
    }
    for (std::size_t i = 1; i <= 5; ++i) {
        TLamp& lamp = Lamps[i];
        if (lamp.Speed == 0) continue;
        lamp.Alpha += lamp.Speed;
        if (lamp.Alpha > 252) lamp.Speed = -5;
        else if (lamp.Alpha < 10 && lamp.Speed < 0) lamp.Speed = 0;
    }
}

void TGame::SetLamps(std::uint8_t c) {
    for (std::size_t i = 1; i <= 5; ++i) {
        Lamps[i].Speed = 5;
        Lamps[i].Colour = c;
    }
}

void TGame::Draw() {
    const float w = static_cast<float>(ScreenWidth), h = static_cast<float>(ScreenHeight);
    engine::Pr2D_Rect(0, 0, w, h, 0xFFFFFF, 255, 1);
    Hero->Draw();
    for (std::size_t i = 1; i <= 6; ++i) Buttons[i]->Draw();
    for (std::size_t i = 1; i <= 5; ++i) {
        const TLamp& lamp = Lamps[i];
        engine::SSprite_Draw(TexLamp[0], lamp.X - 32, lamp.Y - 32, 64, 64, 255, 0, 1);
        if (lamp.Alpha > 5)
            engine::SSprite_Draw(TexLamp[lamp.Colour], lamp.X - 32, lamp.Y - 32, 64, 64,
                                 static_cast<std::int32_t>(lamp.Alpha), 0, 1);
    }
    DrawCentredText("Осталось времени "_w1251.str() + IntToStr(Countdown / 50), 128, 1.0f, 255, 0x000000);
    DrawCentredText("Очков набрано "_w1251.str() + IntToStr(Hero->Score), 192, 1.0f, 255, 0x000000);

    // The strip: played cells first, then the current one, then those to come.
    const auto cell = [&](std::size_t j, std::size_t variant) {
        const auto kind = static_cast<std::size_t>(Marks[j]);
        engine::SSprite_Draw(TexMark[kind][variant], (w - 800) / 2 + 32 * static_cast<float>(j - 1), h / 20, 32, 32,
                             255, 0, 1);
    };
    const auto position = static_cast<std::size_t>(std::max(Position, 0));
    for (std::size_t j = 1; j <= kMelodiesPerGame && j < position; ++j) cell(j, 2);
    if (position >= 1 && position <= kMelodiesPerGame) cell(position, 3);
    for (std::size_t j = position + 1; j <= kMelodiesPerGame; ++j) cell(j, 1);
}
