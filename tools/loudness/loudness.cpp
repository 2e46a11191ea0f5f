#include "loudness.h"

#include "midi_synth.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace loudness {

namespace {

constexpr int kRate = 44100; // the engine's output rate
constexpr int kBlock = 512;  // frames per render, as the audio callback pulls them

} // namespace

Measure OfMidi(std::span<const std::uint8_t> smf, const std::filesystem::path& soundfont,
               double seconds) {
    Measure out;
    // A fresh synthesiser for every file: no reverb tail or controller left from the one before.
    omega::MidiSynth synth(kRate);
    if (!synth.LoadSoundFont(soundfont)) return out.error = "SoundFont does not load", out;
    if (!synth.Play(smf, 1)) return out.error = "the synthesiser does not play it", out;

    const std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> state(
        ebur128_init(2, kRate, EBUR128_MODE_I), [](ebur128_state* s) { ebur128_destroy(&s); });
    if (!state) return out.error = "libebur128 does not start", out;

    const auto frames = static_cast<long>(seconds * kRate);
    std::vector<std::int16_t> block(2 * kBlock);
    int peak = 0;
    for (long done = 0; done < frames; done += kBlock) {
        const int n = static_cast<int>(std::min<long>(kBlock, frames - done));
        synth.Render(block.data(), n);
        for (int i = 0; i < 2 * n; ++i) {
            const int magnitude = std::abs(static_cast<int>(block[static_cast<std::size_t>(i)]));
            peak = std::max(peak, magnitude);
            if (magnitude >= 32767) ++out.clipped;
        }
        if (ebur128_add_frames_short(state.get(), block.data(), static_cast<std::size_t>(n)) !=
            EBUR128_SUCCESS)
            return out.error = "libebur128 refuses the samples", out;
    }
    if (ebur128_loudness_global(state.get(), &out.integrated_lufs) != EBUR128_SUCCESS)
        return out.error = "no loudness measured", out;
    out.peak_dbfs = peak == 0 ? -std::numeric_limits<double>::infinity() : 20.0 * std::log10(peak / 32768.0);
    return out;
}

} // namespace loudness
