// setupini [--replace] OUT WIDTH HEIGHT
//   writes a settings file for a WIDTH x HEIGHT window, every other value the game's default, in
//   the game's own format (its own serialiser makes the bytes); an existing file is left alone
//   unless --replace is given, since it may hold the player's own settings.
#include "TextReader.h"
#include "SetupFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

int Usage() {
    std::fputs("usage: setupini [--replace] OUT WIDTH HEIGHT\n", stderr);
    return 2;
}

bool ParseSize(const char* text, std::int32_t& out) {
    return files::ParseInt32(text, out) && out > 0;
}

} // namespace

int main(int argc, char** argv) {
    int arg = 1;
    const bool replace = argc > 1 && std::strcmp(argv[1], "--replace") == 0;
    if (replace) ++arg;
    if (argc - arg != 3) return Usage();
    const std::filesystem::path out_path = argv[arg];
    std::int32_t width = 0, height = 0;
    if (!ParseSize(argv[arg + 1], width) || !ParseSize(argv[arg + 2], height)) return Usage();
    if (!replace && std::filesystem::exists(out_path)) return 0;

    SetupValues values; // the game's defaults
    values.ScreenWidth = width;
    values.ScreenHeight = height;
    const std::string bytes = SerializeSetup(values);

    std::filesystem::path temp = out_path;
    temp += ".tmp";
    std::ofstream out(temp, std::ios::binary);
    out << bytes;
    out.close();
    std::error_code ec;
    if (out) std::filesystem::rename(temp, out_path, ec);
    if (!out || ec) {
        std::filesystem::remove(temp, ec);
        std::fprintf(stderr, "setupini: cannot write %s\n", out_path.c_str());
        return 1;
    }
    return 0;
}
