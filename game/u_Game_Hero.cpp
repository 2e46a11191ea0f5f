#include "u_Game_Hero.h"

#include "Files.h"
#include "Omega.h"
#include "Setup.h"
#include "u_Materials.h"

T_Hero* Hero = nullptr;

T_Hero::T_Hero()
    : X(static_cast<float>(ScreenWidth) / 2), Y(static_cast<float>(ScreenHeight) / 2) {
    Name = ParsePlayerName(files::ReadAll(kPlayerFile));
}

void T_Hero::Save() const { files::WriteAtomically(kPlayerFile, SerializePlayerName(Name)); }

void T_Hero::Draw() const { engine::SSprite_Draw(TexMenu[2], X - 32, Y - 32, 64, 64, 255, 0, 1); }
