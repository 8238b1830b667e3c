#pragma once
// The dialog's background picture: the PNG built into the program's resources, decoded by
// the Windows Imaging Component into a bitmap for GDI.
#include <windows.h>

namespace plume {

// A top-down 32-bit bitmap of resource `id` (RCDATA) of `instance`, or null when the
// resource is missing or cannot be decoded (the dialog then shows its plain face colour).
// The caller deletes it. COM must be initialised on the calling thread.
HBITMAP LoadPictureResource(HINSTANCE instance, int id);

}  // namespace plume
