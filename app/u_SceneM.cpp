#include "u_SceneM.h"

#include "u_Cursor.h"
#include "u_Game.h"
#include "u_Main.h"
#include "u_Materials.h"
#include "u_Menu.h"
#include "u_Menu_Name.h"
#include "u_Records.h"
#include "u_Win.h"

TGame* Quiz = nullptr;
T_M_Name* NameEntry = nullptr;
t_Recs* Records = nullptr;
T_Win* ResultScreen = nullptr;

namespace {

// The one table from screen ids to screens.
struct Screen {
    std::int32_t id;
    void (*update)();
    void (*draw)();
};
const Screen kScreens[] = {
    {kMenuScreen, [] { Menu->Update(); }, [] { Menu->Draw(); }},
    {kNameScreen, [] { NameEntry->Update(); }, [] { NameEntry->Draw(); }},
    {kRecordsScreen, [] { Records->Update(); }, [] { Records->Draw(); }},
    {kQuizScreen, [] { Quiz->Update(); }, [] { Quiz->Draw(); }},
    {kResultScreen, [] { ResultScreen->Update(); }, [] { ResultScreen->Draw(); }},
};

const Screen* Current() {
    for (const Screen& s : kScreens)
        if (s.id == Main->Scene) return &s;
    return nullptr; // an id with no screen: nothing is updated or drawn
}

} // namespace

namespace {
// The program starts its screens once, and they live until it ends; a host that starts them again
// (the tests do, for every case) gets a fresh set in place of the earlier one.
template <class T> void Renew(T*& screen) {
    delete screen;
    screen = new T();
}
} // namespace

// The order matters: buttons measure their captions with the font, and the name entry starts from
// the player the quiz creates.
void OnInit() {
    LoadAllAssets();
    Renew(Cursor);
    Renew(Main);
    Renew(Quiz);
    Renew(Menu);
    Renew(NameEntry);
    Renew(Records);
    Records->Load();
    Renew(ResultScreen);
}

void OnTimer() {
    Cursor->Poll(); // every tick, also during a fade
    if (Main->Tick())
        if (const Screen* s = Current()) s->update();
}

void OnDraw() {
    if (const Screen* s = Current()) s->draw();
    Main->DrawFade();
    Cursor->Draw(); // always on top, over the fade too
}

void OnQuit() {}
