// The program's entry: initialises the framework (the backend), then runs
// the application object's InitInstance and, if it returns TRUE, Run.
// Returns the process exit code (ExitInstance's result).
#pragma once

// Uses the installed backend if there is one (tests), otherwise the one the
// executable linked (CreateDefaultBackend), and removes the latter at the end.
int AfxWinMain(int argc, char** argv);
