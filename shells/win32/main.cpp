// The saver program of the Windows shell.
#include "shells/win32/Win32Saver.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return plume::RunWin32Saver(instance); }
