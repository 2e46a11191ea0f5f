// The real game with its real engine, on a packed set, in a window on the virtual X server: the
// first question plays one of the packed songs, and that song's title is one of the six captions
// the screen shows. The captions are read off the screenshot by drawing every packed title with
// the game's own font atlas and keeping the best match on each button.
#include "song_fixtures.h"

#include "audio_fixtures.h"
#include "cp1251.h"
#include "desktop.h"
#include "font.h"
#include "game_run.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using packtest::Read;

// The glyph coverage of the font's mask (white is ink), 512 x 512.
struct Atlas {
    int w = 0, h = 0;
    std::vector<std::uint8_t> ink;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && ink[static_cast<std::size_t>(y * w + x)] > 128; }
};

Atlas LoadAtlas(const fs::path& gif) {
    Atlas a;
    SDL_Surface* raw = IMG_Load(gif.c_str());
    if (raw == nullptr) return a;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    a.w = s->w;
    a.h = s->h;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            a.ink.push_back(static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4]);
    SDL_FreeSurface(s);
    return a;
}

// A caption's coverage as the button draws it, over the button's 512 x 64 pixels: each glyph's
// rectangle scaled by 0.8 from its place on the atlas, each pixel averaged over 3 x 3 points.
constexpr int kW = 512, kH = 64;
std::vector<float> CaptionInk(const omega::FontMetrics& font, const Atlas& atlas, const std::string& text) {
    constexpr float kScale = 0.8f;
    const float width = omega::TextWidth(font, text, kScale, 0);
    std::vector<float> ink(kW * kH, 0.0f);
    omega::LayOutText(font, text, (kW - width) / 2, (kH - 24) / 2.0f, kScale, 0,
                      [&](const omega::Glyph& g, float gx, float gy) {
                          const float right = gx + static_cast<float>(g.w) * kScale, bottom = gy + static_cast<float>(g.h) * kScale;
                          for (int py = static_cast<int>(gy); py < static_cast<int>(std::ceil(bottom)); ++py)
                              for (int px = static_cast<int>(gx); px < static_cast<int>(std::ceil(right)); ++px) {
                                  if (px < 0 || py < 0 || px >= kW || py >= kH) continue;
                                  int hits = 0;
                                  for (int sy = 0; sy < 3; ++sy)
                                      for (int sx = 0; sx < 3; ++sx) {
                                          const float x = static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / 3;
                                          const float y = static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / 3;
                                          if (x < gx || y < gy || x >= right || y >= bottom) continue;
                                          hits += atlas.At(g.x + static_cast<int>((x - gx) / kScale), g.y + static_cast<int>((y - gy) / kScale)) ? 1 : 0;
                                      }
                                  float& cell = ink[static_cast<std::size_t>(py * kW + px)];
                                  cell = std::max(cell, static_cast<float>(hits) / 9);
                              }
                      });
    return ink;
}

// How well a drawn caption matches a button on the screen: the normalised correlation of its
// coverage with the darkness of the screen's pixels, the best over a few pixels of shift.
double Match(const desktop::Screenshot& shot, int left, int top, const std::vector<float>& ink) {
    const auto dark = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return 0.0;
        const auto p = shot.At(x, y);
        return 1.0 - (p.r + p.g + p.b) / (3 * 255.0);
    };
    double best = -1;
    for (int sy = -2; sy <= 2; ++sy)
        for (int sx = -2; sx <= 2; ++sx) {
            double st = 0, ss = 0, tt = 0, s_sum = 0, t_sum = 0;
            int n = 0;
            for (int y = 8; y < kH - 8; ++y)
                for (int x = 8; x < kW - 8; ++x) {
                    const double sv = dark(left + x + sx, top + y + sy), tv = ink[static_cast<std::size_t>(y * kW + x)];
                    st += sv * tv;
                    ss += sv * sv;
                    tt += tv * tv;
                    s_sum += sv;
                    t_sum += tv;
                    ++n;
                }
            const double cov = st - s_sum * t_sum / n;
            const double var = (ss - s_sum * s_sum / n) * (tt - t_sum * t_sum / n);
            if (var > 0) best = std::max(best, cov / std::sqrt(var));
        }
    return best;
}

TEST(PackedGameOnScreen, TheQuestionShowsThePackedTitlesAndPlaysTheMatchingSong) {
    musictest::TempDir songs;
    const auto fixture = packtest::WriteFixtureSet(songs.path());
    game_run::GameFolder game(REAL_ENGINE);
    game.CopyGameData();
    const std::string pack = std::string(TARLIN_PACK) + " '" + songs.path().string() + "' --into '" +
                             game.Path().string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(pack.c_str()), 0);
    // 1024 x 768, so that the six buttons are whole on the screen and clear of the lamps.
    game.Write("Setup.ini", "_brenox game_\r\n-\r\nW\r\n1024\r\nH\r\n768\r\nC\r\n32\r\nF\r\nFALSE\r\nV\r\nFALSE\r\n"
                            "S\r\nFALSE\r\nM\r\n10\r\nS\r\n10\r\nD\r\nFALSE\r\n");
    const fs::path audio = game.Path() / "audio.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", audio.c_str(), 1);

    auto running = game.Launch(/*display=*/true);
    const std::string window = desktop::FindWindow("brenox");
    ASSERT_FALSE(window.empty()) << game.Read("stderr.txt");
    const std::string geometry = desktop::Shell("xdotool getwindowgeometry " + window);
    int wx = 0, wy = 0;
    ASSERT_EQ(std::sscanf(geometry.c_str() + geometry.find("Position: "), "Position: %d,%d", &wx, &wy), 2) << geometry;
    const auto at = [&](int x, int y) { return std::to_string(wx + x) + " " + std::to_string(wy + y); };
    std::this_thread::sleep_for(800ms);
    desktop::Shell("xdotool mousemove --sync " + at(320, 416) + " click 1"); // "Играть"
    std::this_thread::sleep_for(1800ms); // the fade
    desktop::Shell("xdotool mousemove --sync " + at(512, 150)); // the pointer off the buttons
    std::this_thread::sleep_for(1500ms);
    const auto shot = desktop::TakeScreenshot("packed-game-quiz.png");
    ASSERT_TRUE(desktop::AskWindowToClose(window));
    EXPECT_EQ(running->Wait(), 0) << game.Read("stderr.txt");
    ASSERT_FALSE(shot.Empty());

    // The captions on the six buttons: for each, the packed title that matches it best.
    const auto parsed = omega::ParseFont(Read(game.Path() / "Data/Font1.ofi"), 512, 512);
    ASSERT_TRUE(parsed.metrics) << parsed.error;
    const Atlas atlas = LoadAtlas(game.Path() / "Data/Font1.gif");
    ASSERT_EQ(atlas.w, 512);
    std::vector<std::string> titles;
    std::map<std::string, std::string> file_of;
    {
        std::istringstream list(game.Read("Data/List.txt"));
        for (std::string file, title; std::getline(list, file) && std::getline(list, title);) {
            file.pop_back();
            title.pop_back();
            titles.push_back(title);
            file_of[title] = file;
        }
    }
    ASSERT_EQ(titles.size(), 50u);
    std::vector<std::string> shown;
    std::vector<double> scores;
    for (int i = 0; i < 6; ++i) {
        const int left = wx + (i < 3 ? 0 : 512), top = wy + 384 + 100 * (i % 3);
        double best = -1;
        std::string best_title;
        for (const std::string& title : titles) {
            const double m = Match(shot, left, top, CaptionInk(*parsed.metrics, atlas, title));
            if (m > best) {
                best = m;
                best_title = title;
            }
        }
        EXPECT_GT(best, 0.6) << "button " << i + 1 << " shows none of the packed titles clearly";
        shown.push_back(best_title);
        scores.push_back(best);
    }

    // The song that played: its tone tells which fixture song it is.
    const std::string raw = Read(audio);
    std::vector<std::int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    std::size_t first = 0;
    while (first < samples.size() && std::abs(int{samples[first]}) < 1000) ++first;
    first -= first % 2;
    ASSERT_GT(samples.size(), first + 2 * 44100) << "no song was heard";
    const auto mono = musictest::ToMono(std::span(samples).subspan(first + 2 * 4410, 2 * 22050));
    const double hertz = musictest::DominantFrequency(mono, 44100);
    // The caption the packer gave that song.
    std::string title_played;
    for (const auto& song : fixture.songs) {
        if (std::abs(song.frequency - hertz) >= 3) continue;
        title_played = song.title.empty() ? "Без тегов" : song.title;
        if (song.title == packtest::kSharedTitle) title_played += " (" + song.artist + ")";
        title_played = cp1251::FromUtf8(title_played).value();
        if (song.title == packtest::kLongTitle) // the one title the packer had to shorten
            title_played = *std::find_if(titles.begin(), titles.end(), [](const std::string& t) { return t.back() == '\x85'; });
    }
    if (std::abs(hertz - 440) < 3) title_played = "tune"; // the MIDI file's flute
    ASSERT_FALSE(title_played.empty()) << hertz << " Hz is none of the songs";
    EXPECT_NE(std::find(shown.begin(), shown.end(), title_played), shown.end())
        << "the song playing, \"" << cp1251::ToUtf8(title_played) << "\", is not on any button";
    std::string captions;
    for (std::size_t i = 0; i < shown.size(); ++i)
        captions += " | " + cp1251::ToUtf8(shown[i]) + " (" + std::to_string(scores[i]).substr(0, 4) + ")";
    std::printf("captions:%s\nplaying: %.1f Hz, \"%s\"\n", captions.c_str(), hertz, cp1251::ToUtf8(title_played).c_str());
}

} // namespace
