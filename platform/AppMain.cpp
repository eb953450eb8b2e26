// The process entry of a program built on the framework: everything else
// happens in the application object, through AfxWinMain.
#include "AfxWinMain.h"

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
