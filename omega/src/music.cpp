// The game's music. One worker thread owns the audio output: it opens the device, loads the
// SoundFont when the first MIDI melody comes, and carries out every Play, so the thread that
// calls Play only hands over a request.
#include "music.h"

#include "host_path.h"
#include "midi_synth.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace omega {

namespace {

// The one output format: MIDI is rendered straight into the mixer's buffers in this format, and
// SDL converts it for the device if the device wants another. A 512-frame buffer (11.6 ms) keeps
// the delay before a new melody is heard short.
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 512;
// A MIDI file is a few kilobytes; anything past this size calling itself MIDI is not worth reading.
constexpr std::uintmax_t kMaxMidiBytes = 64u << 20;

struct Request {
    std::string path; // Windows-style, as the game gave it
    std::int32_t loops = 1;
};

// SDL_mixer's music hook: the synthesiser renders straight into the output buffer.
void RenderMidi(void* synth, Uint8* stream, int len) {
    static_cast<MidiSynth*>(synth)->Render(reinterpret_cast<std::int16_t*>(stream),
                                           len / (kChannels * 2));
}

// The file's bytes when it is MIDI by its content, else nothing (it is then SDL_mixer's to try).
std::optional<std::vector<std::uint8_t>> ReadIfMidi(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, 12> head{};
    if (!in.read(head.data(), head.size()) && in.gcount() < 4) return std::nullopt;
    const auto got = static_cast<std::size_t>(in.gcount());
    if (!StartsLikeMidi(std::span(reinterpret_cast<const std::uint8_t*>(head.data()), got)))
        return std::nullopt;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxMidiBytes) return std::vector<std::uint8_t>{};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.clear();
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Loads a file that is not MIDI by its content through SDL_mixer. SDL_mixer goes by the file
// name's extension first: a file named as MIDI must be judged by its content alone, or SDL_mixer
// would hand it to its own MIDI player (which reloads a SoundFont for every file).
Mix_Music* LoadWithMixer(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".mid" || extension == ".midi" || extension == ".kar" || extension == ".rmi") {
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        return file != nullptr ? Mix_LoadMUS_RW(file, 1) : nullptr;
    }
    return Mix_LoadMUS(path.c_str());
}

} // namespace

std::optional<fs::path> FindSoundFont() { return FindSoundFontIn("/usr/share/sounds"); }

struct Music::State {
    // Shared between the caller's thread and the worker.
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Request> pending; // the latest melody asked for and not yet started
    bool stopping = false;
    bool ready = false; // set-up of the current Start has finished
    std::thread worker;

    // The worker's own (and the audio callback's, through the hook).
    std::unique_ptr<MidiSynth> synth; // kept across Shutdown and Start: one SoundFont load a run
    bool soundfont_tried = false;
    bool output_open = false;
    bool hooked = false;
    Mix_Music* music = nullptr;

    void Run();
    bool OpenOutput();
    void LoadSoundFontOnce();
    void CloseOutput();
    void StopAll();
    void Carry(const Request& request);
};

bool Music::State::OpenOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, kChannels, kBufferFrames, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    output_open = true;
    if (!synth) synth = std::make_unique<MidiSynth>(kSampleRate);
    return true;
}

void Music::State::LoadSoundFontOnce() {
    if (soundfont_tried) return;
    soundfont_tried = true;
    if (const auto soundfont = FindSoundFont()) synth->LoadSoundFont(*soundfont);
}

void Music::State::StopAll() {
    if (hooked) {
        Mix_HookMusic(nullptr, nullptr);
        hooked = false;
    }
    if (synth) synth->Stop();
    Mix_HaltMusic();
    if (music != nullptr) {
        Mix_FreeMusic(music);
        music = nullptr;
    }
}

void Music::State::CloseOutput() {
    if (!output_open) return;
    StopAll();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    output_open = false;
}

void Music::State::Carry(const Request& request) {
    StopAll(); // whatever happens next, the previous melody is over
    const fs::path path = hostpath::Resolve(request.path);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return; // SDL_mixer 2.6 crashes on a folder
    if (auto midi = ReadIfMidi(path)) {
        // Loaded with the first melody that needs it, not before: its presets take 10 MB that a
        // game which never plays MIDI, or has not played yet, does not need (40 ms to load).
        LoadSoundFontOnce();
        if (synth->Play(*midi, request.loops)) {
            Mix_HookMusic(RenderMidi, synth.get());
            hooked = true;
        }
        return;
    }
    music = LoadWithMixer(path);
    if (music == nullptr) return;
    // SDL_mixer's loops: -1 forever, 0 and 1 once, else that many plays.
    const int loops = request.loops <= 0 ? -1 : request.loops;
    if (Mix_PlayMusic(music, loops) != 0) {
        Mix_FreeMusic(music);
        music = nullptr;
    }
}

void Music::State::Run() {
    const bool open = OpenOutput();
    std::unique_lock lock(mutex);
    ready = true;
    changed.notify_all();
    for (;;) {
        changed.wait(lock, [&] { return stopping || pending.has_value(); });
        if (stopping) break;
        const Request request = std::move(*pending);
        pending.reset();
        if (!open) continue; // no output: every melody is silence
        lock.unlock();
        Carry(request);
        lock.lock();
    }
    lock.unlock();
    CloseOutput();
    SDL_TLSCleanup(); // SDL keeps its error text per thread; this thread is not one SDL made
}

Music::Music() : state_(std::make_unique<State>()) {}

Music::~Music() { Shutdown(); }

void Music::Start() {
    std::lock_guard lock(state_->mutex);
    if (state_->worker.joinable()) return;
    state_->stopping = false;
    state_->ready = false;
    state_->worker = std::thread([state = state_.get()] { state->Run(); });
}

void Music::Play(std::string_view windows_path, std::int32_t loops) {
    {
        std::lock_guard lock(state_->mutex);
        state_->pending = Request{std::string(windows_path), loops};
    }
    state_->changed.notify_all();
}

void Music::Shutdown() {
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->worker.joinable()) return;
        state_->stopping = true;
        state_->pending.reset();
    }
    state_->changed.notify_all();
    state_->worker.join();
    std::lock_guard lock(state_->mutex);
    state_->stopping = false;
    state_->ready = false;
}

bool Music::WaitUntilReady(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    if (!state_->worker.joinable()) return false;
    return state_->changed.wait_for(lock, timeout, [&] { return state_->ready; });
}

} // namespace omega
