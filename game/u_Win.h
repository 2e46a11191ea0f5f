// The result screen after the 25th melody: the points scored, a congratulation after a new best
// place, and the way back to the menu.
#pragma once

#include "u_Button.h"

#include <memory>

class T_Win {
public:
    T_Win();
    void Update();
    void Draw();

    bool NewRecord = false; // set by the quiz from the records table before it switches here
    std::unique_ptr<T_Button> BackButton;
};
