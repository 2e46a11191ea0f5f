// How loud a melody sounds to the player: the file rendered offline through the engine's own
// synthesiser, just as the game plays it, and measured by EBU R128 (libebur128).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace loudness {

// A question lasts 2500 ticks of 15 ms; that is what the player hears of a melody.
inline constexpr double kQuestionSeconds = 37.5;

struct Measure {
    double integrated_lufs = 0; // EBU R128 integrated loudness, LUFS
    double peak_dbfs = 0;       // highest sample, dB below full scale (0 at full scale)
    long clipped = 0;           // samples at full scale: the synthesiser clamped them
    std::string error;          // set when the file could not be rendered; the rest is then 0
};

// Renders `seconds` of the MIDI file at 44.1 kHz with the SoundFont the engine finds, and
// measures it.
Measure OfMidi(std::span<const std::uint8_t> smf, const std::filesystem::path& soundfont,
               double seconds = kQuestionSeconds);

} // namespace loudness
