// Songs the packer's tests make for themselves: tones after quiet noise, in every format the
// packer reads, with tags written through TagLib.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace packtest {

enum class Format { Wav, Flac, Ogg, Mp3 };

struct Song {
    std::string file;        // relative to the fixture folder
    Format format = Format::Wav;
    std::string title;       // UTF-8 tag; empty writes no tags
    std::string artist;      // UTF-8 tag
    double frequency = 440;  // the tone, different for every song so that it can be told apart
    double amplitude = 0.3;  // of the tone, full scale 1
    double lead_seconds = 0.5; // quiet noise (about -66 dBFS) before the tone
    double tone_seconds = 3;
    int rate = 44100;
    int channels = 1;
};

// Writes the song (and its tags) under `dir`.
void WriteSong(const std::filesystem::path& dir, const Song& song);

// The set the tests pack: exactly fifty usable songs, among them a Cyrillic title, two songs
// with one title by two artists, a title far too long for a button, a song without tags (named
// by its file), a MIDI file without an extension; and beside them a title Windows-1251 cannot
// spell, a damaged MP3 and a text file. `extra` adds that many more ordinary songs.
struct FixtureSet {
    std::vector<Song> songs;        // the audio songs written (usable or not)
    std::string midi_file;          // the MIDI file's name in the folder
};
FixtureSet WriteFixtureSet(const std::filesystem::path& dir, int extra = 0);

// Titles as the fixture uses them.
inline const std::string kCyrillicTitle = "Калинка-малинка";
inline const std::string kUnspellableTitle = "東京の夜";
inline const std::string kSharedTitle = "Весна";
inline const std::string kLongTitle =
    "Очень длинное название песни, которое никак не уместится на кнопке ответа";
inline const std::string kDamagedFile = "broken/damaged.mp3";

// The whole file's bytes.
std::string Read(const std::filesystem::path& path);

// A MIDI file playing a flute note for `seconds`.
std::string MidiTune(double seconds);

} // namespace packtest
