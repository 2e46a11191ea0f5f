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
    : BackButton("Назад"_w1251.str(), 0, static_cast<float>(std::int64_t{ScreenWidth} - 400) / 2,
                 static_cast<float>(std::int64_t{ScreenHeight} - 128), 400, 64, 0.8f) {}

void t_Recs::Load() {
    if (!FileExists(kFile)) {
        files::RaiseIfPresent(kFile); // the next save would replace a table it could not read
        Reset(); // nothing is written until a game ends
        return;
    }
    std::string bytes(kRecordsFileSize, '\0');
    ReadExactly(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    Entries = *ParseRecords(bytes); // ReadExactly stopped the game on a shorter file
}

void t_Recs::Save() const { files::WriteAtomically(kFile, SerializeRecords(Entries)); }

void t_Recs::Reset() { Entries = DefaultRecords(); }

std::string t_Recs::NameOf(std::size_t n) const { return RecordName(Entries, n); }

std::uint32_t t_Recs::ScoreOf(std::size_t n) const { return RecordScore(Entries, n); }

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
    if (p >= 1) InsertRecord(Entries, p, Hero->Name, static_cast<std::uint32_t>(s)); // the tenth leaves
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
