// Figures of the music: the SoundFont's load time, the cost of Media_Play with the SoundFont
// loaded, the synthesiser's switch to another melody and its cost per output buffer, and the delay
// from Play to the first non-silent audio the output produces (SDL's dummy device, which consumes
// audio at the real rate). It prints its figures; it asserts nothing about them.
#include "midi_synth.h"
#include "music.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int kRate = 44100;

// Appends byte by byte (GCC 12 misjudges bulk inserts into a small vector).
void Append(Bytes& out, std::initializer_list<std::uint8_t> bytes) {
    for (const std::uint8_t b : bytes) out.push_back(b);
}
void Append(Bytes& out, const Bytes& bytes) {
    for (const std::uint8_t b : bytes) out.push_back(b);
}

// A flute (program 74) holding A4 for `seconds`: 480 ticks a quarter at 120 a minute.
Bytes FluteA4(double seconds) {
    const auto ticks = static_cast<std::uint32_t>(seconds * 960);
    Bytes track = {0x00, 0xC0, 73, 0x00, 0x90, 69, 100};
    for (int shift = 21; shift > 0; shift -= 7)
        if ((ticks >> shift) != 0) track.push_back(static_cast<std::uint8_t>(((ticks >> shift) & 0x7F) | 0x80));
    track.push_back(static_cast<std::uint8_t>(ticks & 0x7F));
    Append(track, {0x80, 69, 0, 0x00, 0xFF, 0x2F, 0x00});
    Bytes file;
    Append(file, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0,
                  static_cast<std::uint8_t>(track.size())});
    Append(file, track);
    return file;
}

Bytes SineWav(double frequency, double seconds) {
    const auto frames = static_cast<std::uint32_t>(seconds * kRate);
    Bytes f;
    const auto put = [&f](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const auto tag = [&f](const char* t) {
        for (int i = 0; i < 4; ++i) f.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF"), put(36 + frames * 2, 4), tag("WAVE"), tag("fmt "), put(16, 4), put(1, 2), put(1, 2);
    put(kRate, 4), put(kRate * 2, 4), put(2, 2), put(16, 2), tag("data"), put(frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double x = 0.5 * std::sin(2.0 * std::numbers::pi * frequency * i / kRate);
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(x * 32767)), 2);
    }
    return f;
}

Bytes ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const Bytes& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
}

// Fixture files, and one of the game's own melodies when the build has made them.
struct Files {
    fs::path dir = fs::temp_directory_path() / "bench_music";
    fs::path flute, flute2, tone, melody;
    Files() {
        fs::create_directories(dir);
        WriteFile(flute = dir / "flute.mid", FluteA4(10));
        WriteFile(flute2 = dir / "flute2.mid", FluteA4(11));
        WriteFile(tone = dir / "tone.wav", SineWav(1000, 10));
        std::vector<fs::path> melodies;
        std::error_code ec;
        for (fs::directory_iterator it(fs::path(TARLIN_GAME_DATA_DIR) / "Mid", ec);
             !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->path().extension() == ".mid") melodies.push_back(it->path());
        std::sort(melodies.begin(), melodies.end());
        melody = melodies.empty() ? flute : melodies.front();
    }
};

const Files& TheFiles() {
    static Files files;
    return files;
}

fs::path SoundFont() {
    const auto found = omega::FindSoundFont();
    return found ? *found : fs::path();
}

void SoundFontLoad(benchmark::State& state) {
    const fs::path path = SoundFont();
    for (auto _ : state) {
        omega::MidiSynth synth(kRate);
        if (!synth.LoadSoundFont(path)) state.SkipWithError("no SoundFont");
    }
}
BENCHMARK(SoundFontLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

// The worker's part of a switch: the file tried, its instruments (already loaded) pinned, the
// player replaced.
void SynthSwitch(benchmark::State& state) {
    omega::MidiSynth synth(kRate);
    synth.LoadSoundFont(SoundFont());
    const Bytes files[2] = {ReadFile(TheFiles().melody), FluteA4(5)};
    std::array<std::int16_t, 2 * 512> buffer{};
    std::size_t i = 0;
    for (auto _ : state) {
        if (!synth.Play(files[i++ % 2], 1)) state.SkipWithError("cannot play");
        state.PauseTiming();
        synth.Render(buffer.data(), 512);
        state.ResumeTiming();
    }
}
BENCHMARK(SynthSwitch)->Unit(benchmark::kMicrosecond);

// The synthesiser's cost for one 512-frame output buffer (11.6 ms of audio) of a real melody.
void RenderBuffer(benchmark::State& state) {
    omega::MidiSynth synth(kRate);
    synth.LoadSoundFont(SoundFont());
    synth.Play(ReadFile(TheFiles().melody), 0);
    std::array<std::int16_t, 2 * 512> buffer{};
    for (auto _ : state) {
        synth.Render(buffer.data(), 512);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(RenderBuffer)->Unit(benchmark::kMicrosecond);

// The live output: the time of the first mixed buffer with sound after `armed` was set.
std::atomic<bool> g_armed{false};
std::atomic<Clock::rep> g_first_sound{0};

void Tap(void*, Uint8* stream, int len) {
    if (!g_armed.load()) return;
    const auto* s = reinterpret_cast<const std::int16_t*>(stream);
    for (int i = 0; i < len / 2; ++i) {
        if (std::abs(int{s[i]}) > 64) {
            g_first_sound = Clock::now().time_since_epoch().count();
            g_armed = false;
            return;
        }
    }
}

struct LiveMusic {
    omega::Music music;
    bool ok = false;
    LiveMusic() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        music.Start();
        ok = music.WaitUntilReady(std::chrono::seconds(30));
        Mix_SetPostMix(Tap, nullptr);
    }
};

std::string Name(const fs::path& p) { return p.string(); }

// Media_Play itself, with the SoundFont loaded: the caller's cost only.
void MediaPlay(benchmark::State& state) {
    LiveMusic live;
    const std::string names[2] = {Name(TheFiles().flute), Name(TheFiles().flute2)};
    std::size_t i = 0;
    for (auto _ : state) live.music.Play(names[i++ % 2], 1);
}
BENCHMARK(MediaPlay)->Unit(benchmark::kMicrosecond);

// From Play to the first buffer with sound that the output mixes; `heard_ms` adds the buffer's
// own length, after which a device plays it.
void PlayToFirstSound(benchmark::State& state, fs::path file) {
    LiveMusic live;
    if (!live.ok) state.SkipWithError("no output");
    const std::string name = Name(file);
    const std::string silence = Name(TheFiles().dir / "none.mid");
    double total = 0, first_ms = -1;
    for (auto _ : state) {
        live.music.Play(silence, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(400)); // the reverberation dies away
        g_armed = true;
        const auto start = Clock::now();
        live.music.Play(name, 1);
        while (g_armed.load() && Clock::now() - start < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto first = Clock::time_point(Clock::duration(g_first_sound.load()));
        const double seconds = std::chrono::duration<double>(first - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        if (first_ms < 0) first_ms = seconds * 1000.0;
    }
    // The first play of a file loads its instruments; later ones find them loaded.
    state.counters["first_ms"] = first_ms;
    const double buffer_ms = 512.0 * 1000.0 / kRate;
    state.counters["heard_ms"] = total * 1000.0 / static_cast<double>(state.iterations()) + buffer_ms;
}
BENCHMARK_CAPTURE(PlayToFirstSound, midi_flute, TheFiles().flute)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(PlayToFirstSound, midi_melody, TheFiles().melody)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(PlayToFirstSound, wav, TheFiles().tone)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The first melody of a run, asked for at once after the output starts (a click on the very
// first frame): the output's start, the SoundFont's load and the melody's instruments all come
// before its first sound.
void FirstMelodyOfARun(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string melody = Name(TheFiles().melody);
    double worst = 0;
    for (auto _ : state) {
        g_armed = true;
        omega::Music music;
        const auto start = Clock::now();
        music.Start();
        music.Play(melody, 1);
        Mix_SetPostMix(Tap, nullptr);
        while (g_armed.load() && Clock::now() - start < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto first = Clock::time_point(Clock::duration(g_first_sound.load()));
        const double seconds = std::chrono::duration<double>(first - start).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds * 1000.0);
        music.Shutdown();
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(FirstMelodyOfARun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
