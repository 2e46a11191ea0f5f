// Runs the real game executable in a scratch game folder with the engine double in place of
// Data/OMEGA.so, and reads back what it did: its trace, its files, its exit code.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game_run {

struct Result {
    int exit_code = -1;
    std::string error_output;           // standard error
    std::vector<std::string> trace;     // empty when the engine was never started
    bool traced = false;                // the engine double wrote its trace

    // Index of the first trace line starting with `prefix`, or -1.
    int Find(const std::string& prefix, int from = 0) const;
    std::vector<std::string> Calls(const std::string& prefix) const;
};

// A game started in the background, for tests that drive its window.
class Launched {
public:
    explicit Launched(int pid) : pid_(pid) {}
    ~Launched();
    Launched(const Launched&) = delete;
    Launched& operator=(const Launched&) = delete;
    // The exit code, or -1 if it did not end in time (it is then killed).
    int Wait(int seconds = 60);

private:
    int pid_;
    bool done_ = false;
};

class GameFolder {
public:
    // A fresh folder holding the game, the engine double, a list of fifty melodies and the
    // default player file.
    explicit GameFolder(const std::string& engine_library = SCRIPTED_ENGINE);
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::filesystem::path& Path() const { return dir_; }
    void Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    void Remove(const std::string& relative) const;

    // Runs ./tarlin with the engine script; with `display` under the current X display (the
    // tests run inside xvfb-run), otherwise with none, as when the error path is tested.
    // With `as_nobody` (for a test run as root) the game runs as the user nobody, so that file
    // permissions bind it; the folder is opened to everyone for that.
    Result Run(const std::string& script = "quit\n", bool display = false, bool as_nobody = false) const;
    // Starts ./tarlin and returns at once; standard error goes to "stderr.txt".
    std::unique_ptr<Launched> Launch(bool display, bool as_nobody = false) const;
    // Copies the built game's data (art, font, melodies) into the folder.
    void CopyGameData() const;

    // By default the game starts in its folder; this starts it from another. The engine double
    // still finds its script and leaves its trace in the game's folder.
    void StartFrom(const std::filesystem::path& dir) { start_dir_ = dir; }
    // Sets (or, with nullopt, unsets) a variable of the game's environment.
    void SetEnv(const std::string& name, std::optional<std::string> value) { env_[name] = std::move(value); }

private:
    std::filesystem::path dir_, start_dir_;
    std::map<std::string, std::optional<std::string>> env_;
};

// The list the folder starts with: "songNN.mid" and "Title NN" for melody NN.
std::string DefaultSongList();

} // namespace game_run
