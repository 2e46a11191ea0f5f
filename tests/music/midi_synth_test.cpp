// The synthesiser rendering offline, with no audio device: pitch, repeats, replacement, damage.
#include "audio_fixtures.h"
#include "midi_synth.h"
#include "music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using musictest::Bytes;
using musictest::MidiTrack;

namespace {

constexpr int kRate = 44100;

std::unique_ptr<omega::MidiSynth> LoadedSynth(int sample_rate) {
    auto synth = std::make_unique<omega::MidiSynth>(sample_rate);
    const auto soundfont = omega::FindSoundFont();
    if (!soundfont) ADD_FAILURE() << "no General MIDI SoundFont installed (fluid-soundfont-gm)";
    else if (!synth->LoadSoundFont(*soundfont)) ADD_FAILURE() << "cannot load " << *soundfont;
    return synth;
}

std::vector<float> Render(omega::MidiSynth& synth, double seconds, int sample_rate = kRate) {
    constexpr int kBlock = 512;
    const auto frames = static_cast<std::size_t>(seconds * sample_rate);
    std::vector<std::int16_t> stereo(2 * frames);
    for (std::size_t done = 0; done < frames; done += kBlock) {
        const int n = static_cast<int>(std::min<std::size_t>(kBlock, frames - done));
        synth.Render(stereo.data() + 2 * done, n);
    }
    return musictest::ToMono(stereo);
}

std::span<const float> Slice(const std::vector<float>& mono, double from, double to,
                             int sample_rate = kRate) {
    const auto begin = static_cast<std::size_t>(from * sample_rate);
    const auto end = std::min(mono.size(), static_cast<std::size_t>(to * sample_rate));
    return std::span(mono).subspan(begin, end - begin);
}

struct PitchCase {
    int key;
    int sample_rate;
    bool rmid;
    double hertz;
};

TEST(MidiSynth, FluteNoteSoundsAtItsPitch) {
    const PitchCase cases[] = {
        {69, 44100, false, 440.0},  // A4
        {76, 44100, false, 659.26}, // E5
        {69, 22050, false, 440.0},  // another output rate: the same pitch
        {69, 44100, true, 440.0},   // the same note in a RIFF RMID file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " at " << c.sample_rate << " Hz"
                                        << (c.rmid ? ", RMID" : ""));
        auto synth = LoadedSynth(c.sample_rate);
        Bytes file = musictest::FluteNote(c.key, 1.0);
        if (c.rmid) file = musictest::AsRmid(file);
        ASSERT_TRUE(synth->Play(file, 1));
        const auto mono = Render(*synth, 1.0, c.sample_rate);
        const auto held = Slice(mono, 0.2, 0.9, c.sample_rate);
        EXPECT_GT(musictest::Rms(held), 0.005) << "silent";
        EXPECT_NEAR(musictest::DominantFrequency(held, c.sample_rate), c.hertz, c.hertz * 0.005);
    }
}

TEST(MidiSynth, PlaysTheFileAsManyTimesAsAsked) {
    auto synth = LoadedSynth(kRate);
    // A 0.2 s note and a 0.6 s rest: one onset a play.
    const Bytes file = musictest::FluteNote(69, 0.2, 576);
    for (const int plays : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << plays << " plays");
        ASSERT_TRUE(synth->Play(file, plays));
        // FluidSynth holds a finished file as playing for 2 s more, for the last notes to fade.
        const auto mono = Render(*synth, 0.8 * plays + 3.0);
        EXPECT_EQ(musictest::CountOnsets(mono, kRate), plays);
        EXPECT_FALSE(synth->Playing());
    }
    SCOPED_TRACE("0 plays: forever");
    ASSERT_TRUE(synth->Play(file, 0));
    const auto mono = Render(*synth, 0.8 * 6);
    EXPECT_EQ(musictest::CountOnsets(mono, kRate), 6);
    EXPECT_TRUE(synth->Playing());
}

TEST(MidiSynth, ANewFileCutsTheOldOneOff) {
    auto synth = LoadedSynth(kRate);
    ASSERT_TRUE(synth->Play(musictest::FluteNote(69, 5.0), 1));
    Render(*synth, 0.3);
    ASSERT_TRUE(synth->Play(musictest::FluteNote(76, 5.0), 1));
    const auto mono = Render(*synth, 0.6);
    EXPECT_NEAR(musictest::DominantFrequency(Slice(mono, 0.2, 0.6), kRate), 659.26, 3.0);
}

struct SilenceCase {
    const char* name;
    std::function<void(omega::MidiSynth&)> replace;
    bool playing_after = false;
};

TEST(MidiSynth, HoldsOnlyTheInstrumentsOfTheMelodyPlaying) {
    auto synth = LoadedSynth(kRate);
    EXPECT_TRUE(synth->Pinned().empty()) << "loading the SoundFont loads no instrument";
    const auto violin = MidiTrack().Program(0, 40).Note(0, 69, 960).File();
    ASSERT_TRUE(synth->Play(violin, 1));
    ASSERT_TRUE(synth->Play(musictest::FluteNote(69, 1.0), 1));
    const std::set<omega::MidiPreset> flute{{0, 73}};
    EXPECT_EQ(synth->Pinned(), flute)
        << "the violin left with its melody, and no piano or drum kit came for nothing";
    ASSERT_TRUE(synth->Play(violin, 1));
    EXPECT_GT(musictest::Rms(Slice(Render(*synth, 0.8), 0.2, 0.8)), 0.005) << "and comes back when asked";
}

TEST(MidiSynth, EachMelodyStartsOnAFreshSynthesiser) {
    // What one melody leaves set on a channel must not reach the next one.
    const std::pair<const char*, Bytes> before[] = {
        {"volume down to nothing", MidiTrack().Program(0, 73).Controller(0, 7, 0).Note(0, 69, 200).File()},
        {"expression down to nothing", MidiTrack().Program(0, 73).Controller(0, 11, 0).Note(0, 69, 200).File()},
        {"a bank with no instruments", MidiTrack().Controller(0, 0, 99).Program(0, 73).Note(0, 69, 200).File()},
        {"pitch bent", MidiTrack().Program(0, 73).Raw({0xE0, 0, 0}).Note(0, 69, 200).File()},
    };
    auto synth = LoadedSynth(kRate);
    for (const auto& [name, file] : before) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(synth->Play(file, 1));
        Render(*synth, 0.3);
        // No program change at all: the channel plays its default, the piano, at A4.
        ASSERT_TRUE(synth->Play(MidiTrack().Note(0, 69, 960).File(), 1));
        const auto mono = Render(*synth, 0.8);
        const auto held = Slice(mono, 0.2, 0.8);
        EXPECT_GT(musictest::Rms(held), 0.005) << "silent";
        EXPECT_NEAR(musictest::DominantFrequency(held, kRate), 440.0, 440.0 * 0.01);
    }
}

TEST(MidiSynth, WhatReplacesAMelodyWithNothingLeavesSilence) {
    const SilenceCase cases[] = {
        {"Stop", [](omega::MidiSynth& s) { s.Stop(); }},
        {"a file with a rest only",
         [](omega::MidiSynth& s) { EXPECT_TRUE(s.Play(MidiTrack().Rest(960).File(), 1)); }, true},
        {"bytes that are not MIDI",
         [](omega::MidiSynth& s) { EXPECT_FALSE(s.Play(musictest::SineWav(440, 0.1), 1)); }},
        {"no bytes", [](omega::MidiSynth& s) { EXPECT_FALSE(s.Play({}, 1)); }},
    };
    auto synth = LoadedSynth(kRate);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(synth->Play(musictest::FluteNote(69, 5.0), 0));
        const double before = musictest::Rms(Slice(Render(*synth, 0.5), 0.2, 0.5));
        ASSERT_GT(before, 0.005);
        c.replace(*synth);
        // Only the reverberation of the cut note may linger, and not for long.
        const auto after = Render(*synth, 0.6);
        EXPECT_LT(musictest::Rms(Slice(after, 0.4, 0.6)), before * 0.01);
        EXPECT_EQ(synth->Playing(), c.playing_after);
    }
}

TEST(MidiSynth, DamagedFilesDoNotBreakIt) {
    Bytes cut = musictest::FluteNote(69, 1.0);
    cut.resize(cut.size() - 5);
    Bytes huge_track = musictest::FluteNote(69, 1.0);
    huge_track[18] = 0x7F; // the track claims two gigabytes
    Bytes garbage = musictest::FluteNote(69, 1.0);
    for (std::size_t i = 22; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 37);
    const std::pair<const char*, Bytes> cases[] = {
        {"cut inside its last event", cut},
        {"track length past the end", huge_track},
        {"events of garbage", garbage},
        {"header only", Bytes(cut.begin(), cut.begin() + 14)},
        {"header tag only", Bytes(cut.begin(), cut.begin() + 4)},
        {"RMID of a cut file", musictest::AsRmid(cut)},
        {"lasting no time", MidiTrack().Program(0, 73).Raw({0x90, 69, 100}).File()},
    };
    auto synth = LoadedSynth(kRate);
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        // Repeated forever: where FluidSynth would retry without end inside the render.
        synth->Play(file, 0);
        Render(*synth, 0.5);
        // Whatever the damage did, the next good melody plays as usual.
        ASSERT_TRUE(synth->Play(musictest::FluteNote(69, 1.0), 1));
        const auto mono = Render(*synth, 0.8);
        EXPECT_NEAR(musictest::DominantFrequency(Slice(mono, 0.2, 0.8), kRate), 440.0, 2.0);
    }
}

TEST(MidiSynth, WithoutASoundFontItIsSilent) {
    omega::MidiSynth synth(kRate);
    EXPECT_FALSE(synth.LoadSoundFont("/nonexistent/none.sf2"));
    EXPECT_FALSE(synth.HasSoundFont());
    EXPECT_FALSE(synth.Play(musictest::FluteNote(69, 1.0), 1));
    EXPECT_LT(musictest::Rms(Render(synth, 0.3)), 1e-4); // dither at most
}

} // namespace
