// Any bytes as "Data\List.txt": fifty entries whose lines hold no line end, and a list written
// from them reads back the same.
#include "SongListFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SongList songs = ParseSongList(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const TSong& s : songs)
        if (s.File.find('\n') != std::string::npos || s.Title.find('\n') != std::string::npos) std::abort();
    const SongList again = ParseSongList(SerializeSongList(songs));
    for (std::size_t i = 0; i < songs.size(); ++i)
        if (again[i].File != songs[i].File || again[i].Title != songs[i].Title) std::abort();
    return 0;
}
