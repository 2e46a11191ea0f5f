// How dense the display under a window is, as dots per inch (96 is a plain desktop; 0 when the
// system does not say), for a window system that sizes windows in the display's own pixels.
#pragma once

#include <string_view>

struct SDL_Window;

namespace omega {

// On X11 the desktop's own scale setting (the "Xft.dpi" resource) comes first, then what SDL
// measures from the monitor, then the X screen's own figure; on Windows, SDL's figure. 0 where
// windows are already sized by the system (and elsewhere).
float DisplayDpi(SDL_Window* window);

// The value of "Xft.dpi" in the X server's resource text, 0 when it holds none.
float XftDpi(std::string_view resources);

} // namespace omega
