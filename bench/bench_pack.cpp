// Figures of tarlin-pack's work on one song of a minute and more (stereo, 44.1 kHz): the full
// treatment (decode, silence cut, loudness and true peak, gain, OGG Vorbis) beside a plain
// transcode of the same file (decode and encode only), for each input format. It prints its
// figures; it asserts nothing about them.
#include "audio.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Two seconds of near-silence, then 70 s of a chord that swells and fades, like music would.
fs::path MakeSong(int format, const std::string& name) {
    const fs::path path = fs::temp_directory_path() / ("bench-pack-" + std::to_string(getpid()) + "-" + name);
    constexpr int kRate = 44100;
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return {};
    std::vector<float> block(2 * 4096);
    for (long frame = 0; frame < 72L * kRate; frame += 4096) {
        for (long i = 0; i < 4096; ++i) {
            const double t = static_cast<double>(frame + i) / kRate;
            const double level = t < 2 ? 0.0001 : 0.2 * (1.1 + std::sin(t));
            double v = 0;
            for (const double f : {220.0, 277.2, 329.6}) v += std::sin(2 * std::numbers::pi * f * t);
            block[2 * static_cast<std::size_t>(i)] = static_cast<float>(level * v / 3);
            block[2 * static_cast<std::size_t>(i) + 1] = static_cast<float>(level * v / 3 * 0.9);
        }
        sf_writef_float(file, block.data(), 4096);
    }
    sf_close(file);
    return path;
}

struct Input {
    const char* name;
    int format;
};
const Input kInputs[] = {
    {"song.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    {"song.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    {"song.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {"song.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
};

void Transcode(benchmark::State& state) {
    const Input& input = kInputs[state.range(0)];
    const fs::path in = MakeSong(input.format, input.name), out = in.string() + ".out.ogg";
    state.SetLabel(input.name);
    for (auto _ : state) {
        std::size_t skipped = 0;
        std::string error;
        auto pcm = pack::Decode(in, skipped, error);
        if (!pcm || !pack::EncodeOgg(*pcm, out, error)) state.SkipWithError(error.c_str());
    }
    fs::remove(in);
    fs::remove(out);
}

void TreatSong(benchmark::State& state) {
    const Input& input = kInputs[state.range(0)];
    const fs::path in = MakeSong(input.format, input.name), out = in.string() + ".out.ogg";
    state.SetLabel(input.name);
    for (auto _ : state) {
        std::string error;
        if (!pack::TreatSong(in, out, error)) state.SkipWithError(error.c_str());
    }
    fs::remove(in);
    fs::remove(out);
}

} // namespace

BENCHMARK(Transcode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TreatSong)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
