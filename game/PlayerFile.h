// "Data\Player.txt" as bytes: the player's name is the first line, at most 100 characters of it;
// the game writes the name and CR LF as the whole file.
#pragma once

#include <string>
#include <string_view>

constexpr std::size_t kMaxNameLength = 100;

std::string ParsePlayerName(std::string_view bytes);
std::string SerializePlayerName(std::string_view name);
