// Тарлинь: the program's entry. Everything before StartEngine happens before any window exists.
#include "GameFolder.h"
#include "Platform.h"
#include "Random.h"
#include "Setup.h"
#include "u_Main.h"
#include "u_Songs.h"
#include "u_Start.h"

int main() {
    EnterGameFolder();
    LoadSongList();
    Randomize(static_cast<std::uint32_t>(os::HighResolutionCounter()));
    LoadSettings();
    StartScene = kMenuScreen;
    StartEngine();
    return 0;
}
