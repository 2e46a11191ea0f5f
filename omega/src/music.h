#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace omega {

// The General MIDI SoundFont to play MIDI with: Debian's FluidR3_GM.sf2 when installed, else
// another General MIDI SoundFont that Debian installs; nullopt when there is none.
std::optional<std::filesystem::path> FindSoundFont();

// The game's music: MIDI through one FluidSynth synthesiser, other formats (OGG, MP3, FLAC, WAV)
// through SDL2_mixer, both on one audio output. Nothing here ever holds up the caller for long:
// the device and the SoundFont are set up on a background thread, and a melody asked for before
// they are ready starts as soon as they are. Any failure (no device, no SoundFont, a bad file)
// gives silence.
class Music {
public:
    Music();
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Opens the audio output in the background (the SoundFont follows with the first MIDI
    // melody); returns at once.
    void Start();
    // Replaces whatever plays with this file (a Windows-style path); `loops` plays, 0 forever.
    void Play(std::string_view windows_path, std::int32_t loops);
    // Stops the music, closes the output and waits for the background work to end.
    void Shutdown();
    // For tests and benchmarks: waits until set-up has finished (successfully or not).
    bool WaitUntilReady(std::chrono::milliseconds timeout);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace omega
