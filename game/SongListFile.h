// "Data\List.txt" as bytes: line 2n+1 is the file of melody n (under "Data\Mid\"), line 2n+2 its
// title; lines after the hundredth are not read.
#pragma once

#include <array>
#include <string>
#include <string_view>

struct TSong {
    std::string File;  // relative to "Data\Mid\"
    std::string Title; // Windows-1251
};

constexpr int kSongCount = 50;
using SongList = std::array<TSong, kSongCount>;

// A list that ends early leaves the rest empty; texts are kept whole, blanks and all.
SongList ParseSongList(std::string_view bytes);
// CR LF after every line, as the list tool writes it.
std::string SerializeSongList(const SongList& songs);
