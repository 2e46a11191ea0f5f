// Start-up figures of the game against a bare SDL2 program, side by side in one run, and a
// start-reliability run. Run it under an X server (xvfb-run -a -s "-screen 0 1024x768x24").
//
//   startup_bench [--pairs N] [--no-game-memory]   time to the first frame shown (N interleaved
//                                                   pairs), resident memory of both
//   startup_bench --reliability N [--load]         N starts of the game to its first frame,
//                                                   with --load while two busy processes run
//
// The time runs from just before the process is created to its first SDL_RenderPresent, which a
// preloaded probe reports. It prints figures; it asserts nothing.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

struct Started {
    pid_t pid = -1;
    std::optional<double> first_frame_ms; // nothing: the process ended or hung before it
    std::string error_output;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts `program` in `folder` with the probe preloaded and waits for its first frame.
Started Start(const fs::path& program, const fs::path& folder, const fs::path& error_file) {
    int probe[2];
    if (pipe(probe) != 0) std::exit(2);
    const std::int64_t spawned = MonotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(probe[0]);
        const int err = open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        if (chdir(folder.c_str()) != 0) _exit(127);
        setenv("LD_PRELOAD", PRESENT_PROBE, 1);
        // Music plays into nothing at the speed of a sound card, where there is none.
        setenv("SDL_AUDIODRIVER", "disk", 0);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
        setenv("PRESENT_PROBE_FD", std::to_string(probe[1]).c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(probe[1]);
    Started s;
    s.pid = pid;
    pollfd p{probe[0], POLLIN, 0};
    std::string text;
    if (poll(&p, 1, 20'000) > 0) {
        char buf[64];
        const ssize_t n = read(probe[0], buf, sizeof buf);
        if (n > 0) text.assign(buf, static_cast<std::size_t>(n));
    }
    close(probe[0]);
    if (!text.empty()) s.first_frame_ms = static_cast<double>(std::stoll(text) - spawned) / 1e6;
    return s;
}

void Stop(Started& s) {
    if (s.pid <= 0) return;
    kill(s.pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(s.pid, nullptr, WNOHANG) == s.pid) {
            s.pid = -1;
            return;
        }
        std::this_thread::sleep_for(10ms);
    }
    kill(s.pid, SIGKILL);
    waitpid(s.pid, nullptr, 0);
    s.pid = -1;
}

double ResidentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
        pclose(p);
    }
    return out;
}

// A scratch copy of the game folder, with no settings or records, so that the game starts as on
// its first day: the default 800 x 600 window, centred.
fs::path FreshGameFolder(const fs::path& scratch) {
    const fs::path folder = scratch / "game";
    fs::remove_all(folder);
    fs::copy(GAME_DIR, folder, fs::copy_options::recursive);
    for (const char* name : {"Setup.ini", "records.qur"}) fs::remove(folder / name);
    return folder;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Clicks at game coordinates in the game's window.
void Click(const std::string& window, int x, int y) {
    Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
          " click 1");
}

// Plays a whole game of 25 melodies, each heard for a moment, and returns to the menu.
void PlayWholeGame(pid_t pid) {
    std::string window = Shell("xdotool search --sync --onlyvisible --pid " + std::to_string(pid) + " | head -n1");
    while (!window.empty() && window.back() == '\n') window.pop_back();
    if (window.empty()) return;
    Click(window, 208, 332); // Играть
    std::this_thread::sleep_for(1800ms); // the fade
    for (int q = 0; q < 25; ++q) {
        std::this_thread::sleep_for(400ms); // the melody starts and plays a little
        Click(window, q % 2 == 0 ? 100 : 600, 332 + 100 * (q % 3));
    }
    std::this_thread::sleep_for(1800ms);
    Click(window, 400, 504); // back to the menu
    std::this_thread::sleep_for(1800ms);
}

int Compare(int pairs, bool game_memory, const fs::path& scratch) {
    const fs::path game_folder = FreshGameFolder(scratch);
    const fs::path errors = scratch / "stderr.txt";
    std::vector<double> bare_ms, game_ms;
    double bare_rss = 0, game_rss = 0;
    for (int i = 0; i < pairs; ++i) {
        // Alternate which goes first, so that neither always follows the other's clean-up.
        for (int k = 0; k < 2; ++k) {
            const bool game = (k == 0) == (i % 2 == 0);
            Started s = game ? Start(game_folder / "tarlin", game_folder, errors)
                             : Start(BARE_SDL, scratch, errors);
            if (!s.first_frame_ms) {
                Stop(s);
                std::fprintf(stderr, "%s did not show a frame: %s\n", game ? "game" : "bare program",
                             ReadFile(errors).c_str());
                return 1;
            }
            (game ? game_ms : bare_ms).push_back(*s.first_frame_ms);
            if (i == 0) { // memory once, settled: the menu drawn and the SoundFont loaded
                std::this_thread::sleep_for(2s);
                (game ? game_rss : bare_rss) = ResidentMb(s.pid);
            }
            Stop(s);
        }
    }
    std::printf("Process start to first frame shown, %d interleaved pairs\n", pairs);
    std::printf("  %-12s %10s %10s\n", "", "median", "min");
    std::printf("  %-12s %7.1f ms %7.1f ms\n", "bare SDL2", Median(bare_ms), *std::min_element(bare_ms.begin(), bare_ms.end()));
    std::printf("  %-12s %7.1f ms %7.1f ms\n", "game", Median(game_ms), *std::min_element(game_ms.begin(), game_ms.end()));
    std::printf("  %-12s %10.2f %10.2f   (target <= 1.3)\n", "ratio", Median(game_ms) / Median(bare_ms),
                *std::min_element(game_ms.begin(), game_ms.end()) / *std::min_element(bare_ms.begin(), bare_ms.end()));
    std::vector<double> ratios;
    for (std::size_t i = 0; i < game_ms.size(); ++i) ratios.push_back(game_ms[i] / bare_ms[i]);
    std::printf("  median of the pairs' ratios: %.2f\n", Median(ratios));
    std::printf("Resident memory\n");
    std::printf("  bare SDL2, its frame shown      %7.1f MB\n", bare_rss);
    std::printf("  game, in the menu               %7.1f MB  (bare %+.1f MB, target <= +30)\n", game_rss, game_rss - bare_rss);
    if (game_memory) {
        Started s = Start(game_folder / "tarlin", game_folder, errors);
        if (s.first_frame_ms) {
            std::this_thread::sleep_for(1s);
            PlayWholeGame(s.pid);
            const double after = ResidentMb(s.pid);
            std::printf("  game, after 25 melodies         %7.1f MB  (bare %+.1f MB, target <= +50)\n", after,
                        after - bare_rss);
        }
        Stop(s);
    }
    return 0;
}

// Busy processes that keep every core loaded while the game starts.
std::vector<pid_t> LoadAllCores() {
    std::vector<pid_t> busy;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            volatile std::uint64_t x = 0;
            for (;;) x = x + 1;
        }
        busy.push_back(pid);
    }
    return busy;
}

// The X server's own refusals are told apart from the game's failures by what they say.
bool XServerRefused(const std::string& error) {
    for (const char* sign : {"Maximum number of clients", "Connection refused", "Authorization required",
                             "Resource temporarily unavailable"})
        if (error.find(sign) != std::string::npos) return true;
    return false;
}

int Reliability(int runs, bool load, const fs::path& scratch) {
    const fs::path game_folder = FreshGameFolder(scratch);
    const fs::path errors = scratch / "stderr.txt";
    const std::vector<pid_t> busy = load ? LoadAllCores() : std::vector<pid_t>{};
    int shown = 0, game_failures = 0, server_refusals = 0;
    std::map<std::string, int> messages;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        Started s = Start(game_folder / "tarlin", game_folder, errors);
        if (s.first_frame_ms) {
            ++shown;
            times.push_back(*s.first_frame_ms);
        }
        Stop(s);
        if (!s.first_frame_ms) {
            const std::string error = ReadFile(errors);
            ++messages[error.empty() ? "(nothing on standard error)" : error];
            ++(XServerRefused(error) ? server_refusals : game_failures);
        }
    }
    for (const pid_t pid : busy) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::printf("Starts to the first frame%s: %d of %d\n", load ? " with every core loaded" : "", shown, runs);
    std::printf("  failures caused by the game: %d\n", game_failures);
    std::printf("  refusals by the X server:    %d\n", server_refusals);
    for (const auto& [message, count] : messages) std::printf("  %4d x %s\n", count, message.c_str());
    if (!times.empty())
        std::printf("  time to the first frame: median %.1f ms, worst %.1f ms\n", Median(times),
                    *std::max_element(times.begin(), times.end()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int pairs = 15, reliability = 0;
    bool load = false, game_memory = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--pairs" && i + 1 < argc) pairs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--reliability" && i + 1 < argc) reliability = std::max(1, std::atoi(argv[++i]));
        else if (a == "--load") load = true;
        else if (a == "--no-game-memory") game_memory = false;
        else {
            std::fprintf(stderr, "usage: %s [--pairs N] [--no-game-memory] | --reliability N [--load]\n", argv[0]);
            return 2;
        }
    }
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "no X display: run it under xvfb-run -a -s \"-screen 0 1024x768x24\"\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    char pattern[] = "/tmp/startup-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 2;
    const fs::path scratch = pattern;
    const int result = reliability > 0 ? Reliability(reliability, load, scratch) : Compare(pairs, game_memory, scratch);
    fs::remove_all(scratch);
    return result;
}
