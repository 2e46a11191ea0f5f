// songlist --list OUT SOURCE.abc...   writes the melody list for these sources
// songlist --player OUT               writes the default player file unless one exists
// songlist --start-at-first-note MIDI [SOURCE.abc]
//                                     moves the file's music to tick 0 (abc2midi starts it late)
//                                     and applies the source's %%gain as channel volume
#include "midi_start.h"
#include "songlist.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::fputs("usage: songlist --list OUT SOURCE.abc... | songlist --player OUT |\n"
               "       songlist --start-at-first-note FILE.mid [SOURCE.abc]\n",
               stderr);
    return 2;
}

// Written beside the target and renamed, so a failed run never leaves half a file behind.
bool WriteWhole(const std::filesystem::path& out_path, const std::string& bytes) {
    std::filesystem::path temp = out_path;
    temp += ".tmp";
    std::ofstream out(temp, std::ios::binary);
    out << bytes;
    out.close();
    std::error_code ec;
    if (out) std::filesystem::rename(temp, out_path, ec);
    if (!out || ec) {
        std::filesystem::remove(temp, ec);
        std::fprintf(stderr, "songlist: cannot write %s\n", out_path.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "songlist: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int WriteList(const std::filesystem::path& out_path, int count, char** sources) {
    std::vector<songlist::Entry> entries;
    for (int i = 0; i < count; ++i) {
        const std::filesystem::path path = sources[i];
        auto text = ReadWhole(path);
        if (!text) return 1;
        entries.push_back({path.filename().string(), std::move(*text)});
    }
    const songlist::ListResult list = songlist::BuildList(std::move(entries));
    for (const std::string& error : list.errors) std::fprintf(stderr, "songlist: %s\n", error.c_str());
    if (!list.errors.empty()) return 1;
    return WriteWhole(out_path, list.bytes) ? 0 : 1;
}

int StartAtFirstNote(const std::filesystem::path& path, const char* source) {
    const auto bytes = ReadWhole(path);
    if (!bytes) return 1;
    std::optional<int> volume;
    if (source) {
        const auto abc = ReadWhole(source);
        if (!abc) return 1;
        const std::string gain = songlist::ReadAbcHeader(*abc).gain;
        if (!gain.empty()) {
            const auto db = songlist::ParseGain(gain);
            volume = db ? songlist::ChannelVolumeFor(*db) : std::nullopt;
            if (!volume) {
                std::fprintf(stderr, "songlist: %s: %%%%gain %s cannot be applied\n", source, gain.c_str());
                return 1;
            }
        }
    }
    const songlist::MidiShift moved = songlist::StartAtFirstNote(*bytes, volume);
    if (!moved.error.empty()) {
        std::fprintf(stderr, "songlist: %s: %s\n", path.c_str(), moved.error.c_str());
        return 1;
    }
    if (moved.removed == 0 && !volume) return 0;
    return WriteWhole(path, moved.bytes) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string mode = argv[1];
    if (mode == "--list") return WriteList(argv[2], argc - 3, argv + 3);
    if (mode == "--start-at-first-note" && (argc == 3 || argc == 4))
        return StartAtFirstNote(argv[2], argc == 4 ? argv[3] : nullptr);
    if (mode == "--player" && argc == 3) {
        std::string error;
        if (songlist::WriteDefaultPlayer(argv[2], error)) return 0;
        std::fprintf(stderr, "songlist: %s\n", error.c_str());
        return 1;
    }
    return Usage();
}
