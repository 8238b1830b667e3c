#pragma once
// `plumescreen-render --load ...`: loads and prepares a picture file the way the slide
// show does. argv[0] is the program name and the remaining arguments follow `--load`.
// Returns the process exit status.
int RunLoadCommand(int argc, char** argv);

// Starts what the shell's text painter needs to draw captions (an application object in the
// Qt build); nothing where the build has no text painter.
void StartTextShell(char* programName);
