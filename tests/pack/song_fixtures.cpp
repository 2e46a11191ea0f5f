#include "song_fixtures.h"

#include <sndfile.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace packtest {

namespace {

int SndfileFormat(Format f) {
    switch (f) {
    case Format::Wav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case Format::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case Format::Ogg: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case Format::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

void WriteSong(const fs::path& dir, const Song& song) {
    const fs::path path = dir / song.file;
    fs::create_directories(path.parent_path());
    const auto lead = static_cast<std::size_t>(song.lead_seconds * song.rate);
    const auto frames = lead + static_cast<std::size_t>(song.tone_seconds * song.rate);
    const auto channels = static_cast<std::size_t>(song.channels);
    std::vector<float> samples(frames * channels);
    std::mt19937 random(static_cast<unsigned>(song.frequency));
    std::uniform_real_distribution<float> noise(-0.0005f, 0.0005f); // about -66 dBFS
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / song.rate;
        const double tone = f < lead ? 0.0 : song.amplitude * std::sin(2 * std::numbers::pi * song.frequency * (t - song.lead_seconds));
        for (std::size_t c = 0; c < channels; ++c)
            samples[f * channels + c] = static_cast<float>(tone) + noise(random);
    }
    SF_INFO info{};
    info.samplerate = song.rate;
    info.channels = song.channels;
    info.format = SndfileFormat(song.format);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) throw std::runtime_error("cannot write " + path.string() + ": " + sf_strerror(nullptr));
    for (std::size_t at = 0; at < frames; at += 4096) // the Vorbis encoder wants small writes
        sf_writef_float(file, samples.data() + at * channels, static_cast<sf_count_t>(std::min<std::size_t>(4096, frames - at)));
    sf_close(file);
    if (song.title.empty()) return;
    TagLib::FileRef tagged(path.c_str());
    if (tagged.isNull() || tagged.tag() == nullptr) throw std::runtime_error("TagLib cannot tag " + path.string());
    tagged.tag()->setTitle(TagLib::String(song.title, TagLib::String::UTF8));
    tagged.tag()->setArtist(TagLib::String(song.artist, TagLib::String::UTF8));
    if (!tagged.save()) throw std::runtime_error("TagLib cannot save " + path.string());
}

std::string MidiTune(double seconds) {
    // Format 0, one track, 480 ticks a quarter at 120 beats a minute: 960 ticks a second.
    const auto ticks = static_cast<unsigned>(seconds * 960);
    std::string track = {'\x00', '\xC0', '\x49', '\x00', '\x90', '\x45', '\x64'}; // flute; A4 on
    // The note's length as a variable-length quantity.
    std::string delta;
    for (unsigned v = ticks;; v >>= 7) {
        delta.insert(delta.begin(), static_cast<char>((v & 0x7F) | (delta.empty() ? 0 : 0x80)));
        if (v < 0x80) break;
    }
    track += delta + std::string{'\x80', '\x45', '\x40', '\x00', '\xFF', '\x2F', '\x00'};
    std::string file = std::string("MThd\0\0\0\6\0\0\0\1\x01\xE0", 14) + "MTrk";
    for (int s = 24; s >= 0; s -= 8) file += static_cast<char>((track.size() >> s) & 0xFF);
    return file + track;
}

FixtureSet WriteFixtureSet(const fs::path& dir, int extra) {
    FixtureSet set;
    auto& songs = set.songs;
    // Louder and quieter, mono and stereo, three sample rates, all four formats.
    songs.push_back({"kalinka.ogg", Format::Ogg, kCyrillicTitle, "Народная", 330, 0.6, 1.5, 3, 48000, 2});
    songs.push_back({"spring/vivaldi.flac", Format::Flac, kSharedTitle, "Вивальди", 350, 0.05, 0.2, 3, 44100, 1});
    songs.push_back({"spring/tchaikovsky.mp3", Format::Mp3, kSharedTitle, "Чайковский", 370, 0.3, 0.8, 3, 44100, 2});
    songs.push_back({"long.wav", Format::Wav, kLongTitle, "", 390, 0.2, 0.3, 3, 22050, 1});
    songs.push_back({"Без тегов.wav", Format::Wav, "", "", 410, 0.4, 2.0, 3, 44100, 2});
    for (int n = 0; n < 44 + extra; ++n) {
        const auto kind = static_cast<std::size_t>(n % 4);
        const Format format = std::array{Format::Wav, Format::Flac, Format::Ogg, Format::Mp3}[kind];
        const char* ext = std::array{".wav", ".flac", ".ogg", ".mp3"}[kind];
        Song s;
        s.file = "album/track" + std::to_string(n) + ext;
        s.format = format;
        s.title = "Song " + std::to_string(n);
        s.artist = "Band";
        s.frequency = 500 + 20 * n;
        s.amplitude = 0.03 + 0.8 * (n % 7) / 6.0;
        s.lead_seconds = 0.1 * (n % 5);
        s.tone_seconds = 2.5;
        s.rate = n % 3 == 0 ? 48000 : 44100;
        s.channels = 1 + n % 2;
        songs.push_back(s);
    }
    // Left out: a title the game cannot show.
    songs.push_back({"far/east.flac", Format::Flac, kUnspellableTitle, "", 1500, 0.3, 0.1, 2.5, 44100, 1});
    for (const Song& song : songs) WriteSong(dir, song);

    set.midi_file = "midi/tune"; // no extension: recognised by its content
    WriteBytes(dir / set.midi_file, MidiTune(5));
    WriteBytes(dir / kDamagedFile, std::string(4000, '\x5A'));
    WriteBytes(dir / "album/notes.txt", "liner notes\n");
    return set;
}

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace packtest
