#pragma once
// <windows.h> for the shell, without its RGB macro: the engine's own RGB (the same 0x00BBGGRR
// value) is a function of that name, which the macro would mangle in every core header read
// after it.
#include <windows.h>
#undef RGB
