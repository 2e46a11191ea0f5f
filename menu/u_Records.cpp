#include "u_Records.h"

#include "Files.h"
#include "Omega.h"
#include "QurUtils.h"
#include "RunError.h"
#include "Setup.h"
#include "cp1251.h"
#include "game_folder.h"
#include "u_Game_Hero.h"
#include "u_Main.h"
#include "u_Materials.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace cp1251::literals;

namespace {

constexpr std::string_view kFile = "records.qur";
constexpr std::size_t kNameBytes = 100, kScoreOffset = 104;

// The file is opened for reading and writing, so one the game could not save later stops it now.
// A table that comes with an installed copy is only read: saving writes the player's own.
void ReadExactly(std::uint8_t* out, std::size_t size) {
    const gamefolder::Source source = gamefolder::Find(kFile);
    const int fd = ::open(source.path.c_str(), (source.shipped ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) runerror::Raise(runerror::FromOpenErrno(errno));
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            runerror::Raise(runerror::kReadPastEnd); // shorter than a whole table
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) runerror::Raise(runerror::kReadPastEnd);
}

} // namespace

t_Recs::t_Recs()
    : BackButton("Назад"_w1251.str(), 0, static_cast<float>(ScreenWidth - 400) / 2,
                 static_cast<float>(ScreenHeight - 128), 400, 64, 0.8f) {}

void t_Recs::Load() {
    if (!FileExists(kFile)) {
        Reset(); // nothing is written until a game ends
        return;
    }
    ReadExactly(Entries.data(), Entries.size());
}

void t_Recs::Save() const {
    files::WriteAtomically(kFile, std::string_view(reinterpret_cast<const char*>(Entries.data()), Entries.size()));
}

void t_Recs::Reset() {
    Entries.fill(0);
    for (std::size_t n = 1; n <= kRecordCount; ++n) SetEntry(n, "Игрок"_w1251.str(), 0);
}

std::string t_Recs::NameOf(std::size_t n) const {
    const std::uint8_t* e = Entry(n);
    // A length above 100 comes only from a file the game did not write: it reads as 100.
    const std::size_t length = std::min<std::size_t>(e[0], kNameBytes);
    return std::string(reinterpret_cast<const char*>(e + 1), length);
}

std::uint32_t t_Recs::ScoreOf(std::size_t n) const {
    const std::uint8_t* s = Entry(n) + kScoreOffset;
    return static_cast<std::uint32_t>(s[0]) | static_cast<std::uint32_t>(s[1]) << 8 |
           static_cast<std::uint32_t>(s[2]) << 16 | static_cast<std::uint32_t>(s[3]) << 24;
}

// Only the length byte, the name's own characters and the score change.
void t_Recs::SetEntry(std::size_t n, const std::string& name, std::uint32_t score) {
    std::uint8_t* e = Entry(n);
    const std::size_t length = std::min(name.size(), kNameBytes);
    e[0] = static_cast<std::uint8_t>(length);
    std::memcpy(e + 1, name.data(), length);
    for (std::size_t i = 0; i < 4; ++i) e[kScoreOffset + i] = static_cast<std::uint8_t>(score >> (8 * i));
}

bool t_Recs::AddScore() {
    const std::int32_t s = Hero->Score;
    std::size_t p = 0;
    bool result = false;
    for (std::size_t n = kRecordCount; n >= 1; --n) {
        // Signed score against unsigned entry: a negative score never qualifies.
        if (s >= 0 && static_cast<std::uint32_t>(s) >= ScoreOf(n)) {
            p = n;
            if (n < BestPosition) {
                BestPosition = static_cast<std::uint8_t>(n);
                result = true;
            }
        }
    }
    if (p >= 1) {
        // The new result takes place p and pushes the ones below down; the tenth leaves.
        if (p < kRecordCount) std::memmove(Entry(p + 1), Entry(p), (kRecordCount - p) * kRecordSize);
        SetEntry(p, Hero->Name, static_cast<std::uint32_t>(s));
    }
    Save();
    return result;
}

void t_Recs::Draw() {
    const float w = static_cast<float>(ScreenWidth);
    engine::Pr2D_Rect(0, 0, w, static_cast<float>(ScreenHeight), 0xFFFFFF, 255, 1);
    BackButton.Draw();
    for (std::size_t n = 1; n <= kRecordCount; ++n) {
        const float y = 40 + 38 * static_cast<float>(n);
        engine::Text_Draw(Font, w / 4, y, NameOf(n).c_str(), 0.8f, 0, 225, 0x110101);
        engine::Text_Draw(Font, w / 2 + w / 4, y, std::to_string(ScoreOf(n)).c_str(), 0.8f, 0, 225, 0x110101);
    }
}

void t_Recs::Update() {
    if (BackButton.Update()) Main->Switch(kMenuScreen, 5);
}
