// The melodies are evenly loud as the player hears them: the first question's worth of each built
// file, through the engine's own synthesiser, measured by EBU R128; and the %%gain a source carries
// moves its level by that many dB, which is how the set is evened out.
#include "audio_fixtures.h"
#include "loudness.h"
#include "midi_start.h"
#include "music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Within this of the set's median, a melody is neither startlingly loud nor hard to hear next to
// the one before it.
constexpr double kToleranceLu = 1.5;

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

loudness::Measure Measure(std::string_view bytes) {
    const auto soundfont = omega::FindSoundFont();
    EXPECT_TRUE(soundfont.has_value());
    if (!soundfont) return {};
    return loudness::OfMidi({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                            *soundfont);
}

TEST(MelodyLoudness, GainMovesTheLevelByAsManyDecibels) {
    // A piano phrase with a bass under it: both channels must follow the gain.
    musictest::MidiTrack track;
    track.Program(0, 0).Program(1, 32).Rest(1);
    for (int bar = 0; bar < 8; ++bar)
        for (const int key : {60, 64, 67, 72}) {
            track.Raw({0x91, 36, 90});
            track.Note(0, key, 480);
            track.Raw({0x81, 36, 0});
        }
    const musictest::Bytes file = track.File();
    const std::string smf(file.begin(), file.end());
    const auto level = [&](double gain_db) {
        const auto volume = songlist::ChannelVolumeFor(gain_db);
        EXPECT_TRUE(volume.has_value()) << gain_db;
        const songlist::MidiShift moved = songlist::StartAtFirstNote(smf, volume);
        EXPECT_EQ(moved.error, "");
        const loudness::Measure m = Measure(moved.bytes);
        EXPECT_EQ(m.error, "");
        return m.integrated_lufs;
    };
    const double unchanged = level(0);
    EXPECT_NEAR(level(-6) - unchanged, -6.0, 0.3);
    EXPECT_NEAR(level(-12) - unchanged, -12.0, 0.3);
    EXPECT_NEAR(level(3) - unchanged, 3.0, 0.3);
}

TEST(MelodyLoudness, EveryMelodyWithinOneAndAHalfLuOfTheMedianAndNoneClips) {
    const fs::path data = GAME_DATA_DIR;
    std::istringstream list(ReadWhole(data / "List.txt"));
    std::vector<std::pair<std::string, loudness::Measure>> measured;
    std::string line;
    for (int n = 0; std::getline(list, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (n % 2 != 0) continue; // titles
        measured.emplace_back(line, Measure(ReadWhole(data / "Mid" / line)));
        ASSERT_EQ(measured.back().second.error, "") << line;
    }
    ASSERT_EQ(measured.size(), 50u);
    std::vector<double> levels;
    for (const auto& [file, m] : measured) levels.push_back(m.integrated_lufs);
    std::sort(levels.begin(), levels.end());
    const double median = (levels[24] + levels[25]) / 2;
    for (const auto& [file, m] : measured) {
        EXPECT_NEAR(m.integrated_lufs, median, kToleranceLu)
            << file << " (set its %%gain to " << median - m.integrated_lufs << " dB more)";
        EXPECT_EQ(m.clipped, 0) << file << " clips; peak " << m.peak_dbfs << " dBFS";
    }
}

} // namespace
