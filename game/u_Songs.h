// The melody list: fifty melodies, each a file under "Data\Mid\" and the title the answer buttons
// show, read once from "Data\List.txt" before anything else starts.
#pragma once

#include "SongListFile.h"

extern SongList Songs; // indexed by melody number 0..49

// Lines 2n+1 and 2n+2 of the list are the file and title of melody n; a list that ends early
// leaves the rest empty.
void LoadSongList();
