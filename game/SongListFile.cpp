/*
 * Reads the fifty songs as consecutive line pairs, file then title, through a TextReader over a
 * copy of the bytes, and writes each pair back with CR LF endings.
 */
#include "SongListFile.h"

#include "TextReader.h"

SongList ParseSongList(std::string_view bytes) {
    files::TextReader in{std::string(bytes)};
    SongList songs;
    for (TSong& song : songs) {
        song.File = in.ReadLine();
        song.Title = in.ReadLine();
    }
    return songs;
}

std::string SerializeSongList(const SongList& songs) {
    std::string text;
    for (const TSong& song : songs) text += song.File + "\r\n" + song.Title + "\r\n";
    return text;
}
