// The framework's entry: runs the application object's InitApplication,
// InitInstance and, if that returns TRUE, Run. Returns the process exit
// code (ExitInstance's result), or -1 with no application object or no
// installed backend. main() (AppMain.cpp) installs the backend first (which
// takes the toolkit's own options out of argv); the arguments after the
// program's name are the application's (CWinApp::ParseCommandLine).
#pragma once

int AfxWinMain(int argc, char** argv);
