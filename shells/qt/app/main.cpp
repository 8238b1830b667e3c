// The saver program of the Qt shell.
#include "shells/qt/app/QtSaver.h"

int main(int argc, char** argv) { return plume::RunQtSaver(argc, argv); }
