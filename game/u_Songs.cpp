#include "u_Songs.h"

#include "Files.h"

SongList Songs;

void LoadSongList() { Songs = ParseSongList(files::ReadAll("Data\\List.txt")); }
