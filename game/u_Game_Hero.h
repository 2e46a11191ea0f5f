// The current player: the name under which results enter the records table (kept in
// "Data\Player.txt" between runs) and the score of the game being played or last played.
#pragma once

#include "PlayerFile.h"

#include <cstdint>
#include <string>
#include <string_view>

constexpr std::string_view kPlayerFile = "Data\\Player.txt";

class T_Hero {
public:
    // Reads the name: the first line of the player file, at most 100 characters of it.
    T_Hero();
    // Writes the name and CR LF as the whole file.
    void Save() const;
    // The player's figure in the middle of the quiz screen.
    void Draw() const;

    std::string Name;
    float X = 0, Y = 0;
    std::int32_t Score = 0;
};

extern T_Hero* Hero;
