#include "audio.h"

#include <ebur128.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace pack {

namespace {

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using Sndfile = std::unique_ptr<SNDFILE, SndfileCloser>;

struct Ebur128Closer {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};

float Threshold(double dbfs) { return static_cast<float>(std::pow(10.0, dbfs / 20.0)); }

} // namespace

std::size_t FirstSoundFrame(const Pcm& pcm, double dbfs) {
    const float threshold = Threshold(dbfs);
    const auto it = std::find_if(pcm.samples.begin(), pcm.samples.end(),
                                 [threshold](float s) { return std::abs(s) > threshold; });
    return static_cast<std::size_t>(it - pcm.samples.begin()) / static_cast<std::size_t>(std::max(pcm.channels, 1));
}

bool Trim(Pcm& pcm, std::size_t start, double seconds, double fade_seconds) {
    const auto channels = static_cast<std::size_t>(pcm.channels);
    start = std::min(start, pcm.Frames());
    pcm.samples.erase(pcm.samples.begin(), pcm.samples.begin() + static_cast<std::ptrdiff_t>(start * channels));
    const auto keep = static_cast<std::size_t>(seconds * pcm.rate);
    if (pcm.Frames() <= keep) return false;
    pcm.samples.resize(keep * channels);
    const auto fade = std::min(keep, static_cast<std::size_t>(fade_seconds * pcm.rate));
    for (std::size_t i = 0; i < fade; ++i) {
        // A half cosine from 1 down to 0 over the last `fade` frames.
        const double x = static_cast<double>(i + 1) / static_cast<double>(fade);
        const auto g = static_cast<float>(0.5 * (1.0 + std::cos(std::numbers::pi * x)));
        const std::size_t frame = keep - fade + i;
        for (std::size_t c = 0; c < channels; ++c) pcm.samples[frame * channels + c] *= g;
    }
    return true;
}

std::optional<Loudness> Measure(const Pcm& pcm) {
    if (pcm.channels <= 0 || pcm.rate <= 0 || pcm.Frames() == 0) return std::nullopt;
    std::unique_ptr<ebur128_state, Ebur128Closer> state(
        ebur128_init(static_cast<unsigned>(pcm.channels), static_cast<unsigned long>(pcm.rate),
                     EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
    if (!state) return std::nullopt;
    if (pcm.channels == 1) ebur128_set_channel(state.get(), 0, EBUR128_DUAL_MONO);
    if (ebur128_add_frames_float(state.get(), pcm.samples.data(), pcm.Frames()) != EBUR128_SUCCESS)
        return std::nullopt;
    Loudness out;
    if (ebur128_loudness_global(state.get(), &out.integrated_lufs) != EBUR128_SUCCESS ||
        !std::isfinite(out.integrated_lufs))
        return std::nullopt;
    double peak = 0;
    for (unsigned c = 0; c < static_cast<unsigned>(pcm.channels); ++c) {
        double channel_peak = 0;
        if (ebur128_true_peak(state.get(), c, &channel_peak) == EBUR128_SUCCESS) peak = std::max(peak, channel_peak);
    }
    out.true_peak_dbtp = peak > 0 ? 20.0 * std::log10(peak) : -200.0;
    return out;
}

Gain ChooseGain(const Loudness& loudness, double target_lufs, double ceiling_dbtp) {
    Gain gain{target_lufs - loudness.integrated_lufs, false};
    const double room = ceiling_dbtp - loudness.true_peak_dbtp;
    if (gain.db > room) gain = {room, true};
    return gain;
}

void ApplyGain(Pcm& pcm, double db) {
    const auto factor = static_cast<float>(std::pow(10.0, db / 20.0));
    for (float& s : pcm.samples) s *= factor;
}

std::optional<Pcm> Decode(const std::filesystem::path& path, std::size_t& skipped_frames, std::string& error,
                          double seconds) {
    SF_INFO info{};
    Sndfile file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        error = sf_strerror(nullptr);
        return std::nullopt;
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
        error = "no channels or no sample rate";
        return std::nullopt;
    }
    Pcm pcm;
    pcm.rate = info.samplerate;
    pcm.channels = std::min(info.channels, 2);
    const auto in_channels = static_cast<std::size_t>(info.channels);
    const auto out_channels = static_cast<std::size_t>(pcm.channels);
    // One frame more than is kept tells Trim that the end was cut.
    const auto keep = static_cast<std::size_t>(seconds * pcm.rate) + 1;
    constexpr std::size_t kChunk = 4096;
    std::vector<float> chunk(kChunk * in_channels);
    const float threshold = Threshold(kSilenceDbfs);
    bool sounding = false;
    skipped_frames = 0;
    while (pcm.Frames() < keep) {
        const sf_count_t got = sf_readf_float(file.get(), chunk.data(), static_cast<sf_count_t>(kChunk));
        if (got <= 0) break;
        for (std::size_t f = 0; f < static_cast<std::size_t>(got) && pcm.Frames() < keep; ++f) {
            const float* frame = &chunk[f * in_channels];
            if (!sounding) {
                sounding = std::any_of(frame, frame + out_channels, [threshold](float s) { return std::abs(s) > threshold; });
                if (!sounding) {
                    ++skipped_frames;
                    continue;
                }
            }
            pcm.samples.insert(pcm.samples.end(), frame, frame + out_channels);
        }
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        error = sf_strerror(file.get());
        return std::nullopt;
    }
    if (!sounding) {
        error = "no sound above " + std::to_string(static_cast<int>(kSilenceDbfs)) + " dBFS";
        return std::nullopt;
    }
    return pcm;
}

bool EncodeOgg(const Pcm& pcm, const std::filesystem::path& path, std::string& error) {
    SF_INFO info{};
    info.samplerate = pcm.rate;
    info.channels = pcm.channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    Sndfile file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file) {
        error = std::string("cannot write ") + path.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    double quality = 0.5; // about 160 kbit/s for stereo: plenty for a quiz
    sf_command(file.get(), SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    // In blocks: the Vorbis encoder keeps a whole write on the stack, and a minute of stereo
    // in one write overflows it.
    constexpr std::size_t kBlock = 4096;
    const auto channels = static_cast<std::size_t>(pcm.channels);
    for (std::size_t at = 0; at < pcm.Frames(); at += kBlock) {
        const auto frames = static_cast<sf_count_t>(std::min(kBlock, pcm.Frames() - at));
        if (sf_writef_float(file.get(), pcm.samples.data() + at * channels, frames) != frames) {
            error = std::string("cannot write ") + path.string() + ": " + sf_strerror(file.get());
            return false;
        }
    }
    if (sf_close(file.release()) != 0) {
        error = std::string("cannot finish ") + path.string();
        return false;
    }
    return true;
}

std::optional<Treatment> TreatSong(const std::filesystem::path& in, const std::filesystem::path& out,
                                   std::string& error) {
    Treatment t;
    std::size_t skipped = 0;
    auto pcm = Decode(in, skipped, error);
    if (!pcm) return std::nullopt;
    t.cut_seconds = static_cast<double>(skipped) / pcm->rate;
    t.shortened = Trim(*pcm, 0);
    const auto loudness = Measure(*pcm);
    if (!loudness) {
        error = "too quiet to measure";
        return std::nullopt;
    }
    t.before = *loudness;
    t.gain = ChooseGain(*loudness);
    ApplyGain(*pcm, t.gain.db);
    if (!EncodeOgg(*pcm, out, error)) return std::nullopt;
    return t;
}

} // namespace pack
