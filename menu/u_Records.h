// The ten best results, kept in "records.qur" (ten 108-byte entries, 1080 bytes, no header), and
// the records screen that shows them.
#pragma once

#include "RecordsFile.h"
#include "u_Button.h"

#include <cstdint>
#include <string>

class t_Recs {
public:
    t_Recs();
    void Load();
    void Save() const;
    void Reset();
    // Enters the player's name and score at its place, moving the entries below it down, saves
    // the file, and tells whether the place is higher than any reached before in this run.
    bool AddScore();
    void Draw();
    void Update();

    // Entry n, 1 to 10.
    std::string NameOf(std::size_t n) const;
    std::uint32_t ScoreOf(std::size_t n) const;

    // The file's exact image: bytes nobody reads are kept as they were.
    RecordsTable Entries{};
    std::uint8_t BestPosition = 11; // the highest entry written in this run; 11: none yet
    T_Button BackButton;
};
