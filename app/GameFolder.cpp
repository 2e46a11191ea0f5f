#include "GameFolder.h"

#include "Files.h"
#include "Platform.h"
#include "RunError.h"
#include "cp1251.h"
#include "game_folder.h"
#include "u_Game_Hero.h"
#include "u_Start.h"

#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fail(const std::string& utf8_text, int code) {
    os::ShowErrorBox("Error", cp1251::FromUtf8(utf8_text).value_or("Cannot use the folder for the player's files"));
    std::exit(code);
}

} // namespace

void EnterGameFolder() {
    const auto layout = gamefolder::Choose(gamefolder::Survey(kEngineLibrary));
    if (!layout)
        Fail("No folder for the player's files: neither XDG_DATA_HOME nor HOME names one",
             runerror::kPathNotFound);
    if (const std::error_code ec = gamefolder::Enter(*layout)) {
        const int code = ec.category() == std::generic_category() || ec.category() == std::system_category()
                             ? runerror::FromOpenErrno(ec.value())
                             : runerror::kAccessDenied;
        const std::string what = layout->Layered() ? "the folder for the player's files" : "the game's folder";
        Fail("Cannot use " + what + ", " + layout->work.string() + ": " + ec.message(),
             code == runerror::kFileNotFound ? runerror::kPathNotFound : code);
    }
    // A first start: the player's own name file, from the default one.
    if (gamefolder::Find(kPlayerFile).shipped) files::WriteAtomically(kPlayerFile, files::ReadAll(kPlayerFile));
}
