#pragma once
// `plumescreen-render --load ...`: loads and prepares a picture file the way the slide
// show does. argv[0] is the program name and the remaining arguments follow `--load`.
// Returns the process exit status.
int RunLoadCommand(int argc, char** argv);
