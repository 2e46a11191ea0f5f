// One song's sound: decoded, its leading silence cut, cut to a minute with a fade-out, brought to
// the common loudness without clipping, and written as OGG Vorbis.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pack {

inline constexpr double kTargetLufs = -16.0;      // every song plays this loud (EBU R128)
inline constexpr double kPeakCeilingDbtp = -1.0;  // true peak kept below this, with room for the encoder
inline constexpr double kSilenceDbfs = -50.0;     // the song starts at its first sample above this
inline constexpr double kKeepSeconds = 60.0;      // a question plays 37.5 s at most
inline constexpr double kFadeSeconds = 2.0;       // at the end of a song that was cut

// Interleaved samples in [-1, 1].
struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
    std::size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
};

// The first frame with a sample above `dbfs` in any channel; Frames() when there is none.
std::size_t FirstSoundFrame(const Pcm& pcm, double dbfs = kSilenceDbfs);

// Drops the frames before `start`, keeps at most `seconds` after it and, when something was cut
// off the end, fades the last `fade_seconds` out. Returns whether the end was cut.
bool Trim(Pcm& pcm, std::size_t start, double seconds = kKeepSeconds, double fade_seconds = kFadeSeconds);

struct Loudness {
    double integrated_lufs = 0;
    double true_peak_dbtp = 0;
};
// EBU R128 integrated loudness and true peak, a mono song counted as heard from both speakers
// (as the game plays it); nullopt for a song with nothing above the gate.
std::optional<Loudness> Measure(const Pcm& pcm);

struct Gain {
    double db = 0;
    bool limited = false; // the target would have clipped; the gain stops at the peak ceiling
};
Gain ChooseGain(const Loudness& loudness, double target_lufs = kTargetLufs,
                double ceiling_dbtp = kPeakCeilingDbtp);
void ApplyGain(Pcm& pcm, double db);

// Decodes a file libsndfile reads (WAV, FLAC, OGG, MP3, ...), skipping its silence before the
// first sound and reading no further than `seconds` after it; more than two channels keep the
// first two. `skipped_frames` gets the length of the silence skipped.
std::optional<Pcm> Decode(const std::filesystem::path& path, std::size_t& skipped_frames,
                          std::string& error, double seconds = kKeepSeconds);

// Writes OGG Vorbis.
bool EncodeOgg(const Pcm& pcm, const std::filesystem::path& path, std::string& error);

// What was done to one song, for the summary.
struct Treatment {
    double cut_seconds = 0;     // leading silence removed
    bool shortened = false;     // cut to kKeepSeconds
    Loudness before;
    Gain gain;
};

// Decode, trim, normalise, encode.
std::optional<Treatment> TreatSong(const std::filesystem::path& in, const std::filesystem::path& out,
                                   std::string& error);

} // namespace pack
