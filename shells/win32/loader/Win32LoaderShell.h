#pragma once
// The Windows shell's part of picture loading: the Windows Imaging Component for the formats
// the core does not decode, and GDI for captions.
namespace plume {

class TextPainter;

// Installs both as the loader's shell services. Call it once, before the first picture loads.
void InstallWin32LoaderShell();

TextPainter* GdiTextPainterInstance();

}  // namespace plume
