// tarlin-pack SOURCE [--into FOLDER] [--seed N] [--font Font1.ofi]
// Turns the songs under SOURCE into the game's fifty melodies, in the player's own game folder
// or in FOLDER.
#include "pack.h"
#include "song_set.h"

#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto user = pack::UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    const pack::Parsed parsed = pack::ParseArgs(args, user);
    if (!parsed.options) {
        std::fprintf(stderr,
                     "tarlin-pack: %s\n"
                     "usage: tarlin-pack SOURCE [--into FOLDER] [--seed N] [--font Font1.ofi]\n"
                     "  Packs 50 songs from SOURCE (MP3, OGG, FLAC, WAV, MIDI; folders included) as the\n"
                     "  game's melodies: into FOLDER/Data, or by default into %s/Data.\n",
                     parsed.error.c_str(), user.empty() ? "~/.local/share/tarlin" : user.c_str());
        return 2;
    }
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return pack::Run(*parsed.options, ec ? std::filesystem::path(".") : exe.parent_path(), stdout, stderr,
                     isatty(STDERR_FILENO) != 0);
}
