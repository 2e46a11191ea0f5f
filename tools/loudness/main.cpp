// melody_loudness DATA_DIR
// Prints, for every melody DATA_DIR/List.txt names, its integrated loudness over a question as the
// engine plays it, its peak, and how far it lies from the set's median (the %%gain change in its
// source that would bring it there); then the spread of the set. Exits 1 when a file cannot be
// measured.
#include "loudness.h"

#include "music.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file names of List.txt: its odd lines.
std::vector<std::string> MelodyFiles(const std::string& list) {
    std::vector<std::string> files;
    std::size_t from = 0;
    for (int line = 0; from < list.size(); ++line) {
        std::size_t end = list.find('\n', from);
        if (end == std::string::npos) end = list.size();
        std::string text = list.substr(from, end - from);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (line % 2 == 0 && !text.empty()) files.push_back(text);
        from = end + 1;
    }
    return files;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: melody_loudness DATA_DIR\n", stderr);
        return 2;
    }
    const std::filesystem::path data = argv[1];
    const auto soundfont = omega::FindSoundFont();
    if (!soundfont) {
        std::fputs("melody_loudness: no SoundFont\n", stderr);
        return 1;
    }
    struct Row {
        std::string file;
        loudness::Measure measure;
    };
    std::vector<Row> rows;
    for (const std::string& file : MelodyFiles(ReadWhole(data / "List.txt"))) {
        const std::string bytes = ReadWhole(data / "Mid" / file);
        const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes.data());
        rows.push_back({file, loudness::OfMidi({begin, bytes.size()}, *soundfont)});
        if (!rows.back().measure.error.empty()) {
            std::fprintf(stderr, "melody_loudness: %s: %s\n", file.c_str(), rows.back().measure.error.c_str());
            return 1;
        }
    }
    if (rows.empty()) {
        std::fputs("melody_loudness: no melodies listed\n", stderr);
        return 1;
    }
    std::vector<double> levels;
    for (const Row& row : rows) levels.push_back(row.measure.integrated_lufs);
    std::sort(levels.begin(), levels.end());
    const std::size_t half = levels.size() / 2;
    const double median = levels.size() % 2 ? levels[half] : (levels[half - 1] + levels[half]) / 2;

    std::printf("%-28s %8s %8s %8s %7s\n", "melody", "LUFS", "peak dB", "clipped", "to med.");
    for (const Row& row : rows)
        std::printf("%-28s %8.2f %8.2f %8ld %+7.2f\n", row.file.c_str(), row.measure.integrated_lufs,
                    row.measure.peak_dbfs, row.measure.clipped, median - row.measure.integrated_lufs);
    std::printf("median %.2f LUFS, quietest %.2f, loudest %.2f: spread %.2f LU, farthest from the "
                "median %.2f LU\n",
                median, levels.front(), levels.back(), levels.back() - levels.front(),
                std::max(median - levels.front(), levels.back() - median));
    return 0;
}
