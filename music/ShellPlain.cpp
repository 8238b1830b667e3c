// Without the Qt shell the players' timer and media service need no order at the end: they
// go with the program's other objects.
#include "music/MediaPlayer.h"

bool FreeBeforeTheShellEnds(void (*)()) { return true; }
