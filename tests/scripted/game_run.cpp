#include "game_run.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace game_run {

namespace {
int g_counter = 0;

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

int Result::Find(const std::string& prefix, int from) const {
    for (std::size_t i = static_cast<std::size_t>(from); i < trace.size(); ++i)
        if (trace[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> Result::Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : trace)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

std::string DefaultSongList() {
    std::string list;
    for (int n = 0; n < 50; ++n) {
        const std::string nn = (n < 10 ? "0" : "") + std::to_string(n);
        list += "song" + nn + ".mid\r\nTitle " + nn + "\r\n";
    }
    return list;
}

GameFolder::GameFolder(const std::string& engine_library) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("tarlin-" + std::to_string(getpid()) + "-" + (info ? info->name() : "run") + "-" +
            std::to_string(++g_counter));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Data");
    start_dir_ = dir_;
    fs::copy_file(GAME_EXE, dir_ / "tarlin");
    fs::copy_file(engine_library, dir_ / "Data" / "OMEGA.so");
    Write("Data/List.txt", DefaultSongList());
    Write("Data/Player.txt", "\xC8\xE3\xF0\xEE\xEA\r\n"); // "Игрок"
}

GameFolder::~GameFolder() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void GameFolder::Write(const std::string& relative, const std::string& bytes) const {
    fs::create_directories((dir_ / relative).parent_path());
    std::ofstream(dir_ / relative, std::ios::binary) << bytes;
}

std::string GameFolder::Read(const std::string& relative) const { return Slurp(dir_ / relative); }
bool GameFolder::Exists(const std::string& relative) const { return fs::exists(dir_ / relative); }
void GameFolder::Remove(const std::string& relative) const { fs::remove_all(dir_ / relative); }

Launched::~Launched() {
    if (!done_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

int Launched::Wait(int seconds) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    done_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void GameFolder::CopyGameData() const {
    fs::copy(fs::path(GAME_EXE).parent_path() / "Data", dir_ / "Data",
             fs::copy_options::recursive | fs::copy_options::skip_existing);
}

std::unique_ptr<Launched> GameFolder::Launch(bool display, bool as_nobody) const {
    if (as_nobody) fs::permissions(dir_, fs::perms::all, fs::perm_options::add);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(start_dir_.c_str()) != 0) _exit(120);
        const int err = open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || dup2(err, 2) < 0) _exit(121);
        if (!display) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        setenv("ENGINE_DOUBLE_FOLDER", dir_.c_str(), 1);
        for (const auto& [name, value] : env_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        constexpr gid_t kNobody = 65534;
        if (as_nobody && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(123);
        // argv[0] names no folder: the game must find its own without it.
        execl((dir_ / "tarlin").c_str(), "tarlin", static_cast<char*>(nullptr));
        _exit(122);
    }
    return std::make_unique<Launched>(pid);
}

Result GameFolder::Run(const std::string& script, bool display, bool as_nobody) const {
    Write("engine-script.txt", script);
    std::error_code ec;
    fs::remove(dir_ / "engine-trace.txt", ec);
    Result r;
    r.exit_code = Launch(display, as_nobody)->Wait();
    if (r.exit_code < 0) ADD_FAILURE() << "the game did not end";
    r.error_output = Read("stderr.txt");
    fs::remove(dir_ / "stderr.txt", ec);
    fs::remove(dir_ / "engine-script.txt", ec);
    if (fs::exists(dir_ / "engine-trace.txt")) {
        r.traced = true;
        std::istringstream in(Read("engine-trace.txt"));
        for (std::string line; std::getline(in, line);) r.trace.push_back(line);
        fs::remove(dir_ / "engine-trace.txt", ec);
    }
    return r;
}

} // namespace game_run
