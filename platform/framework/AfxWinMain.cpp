/*
 * Hands the arguments after the program's name to the application object and runs its start-up
 * steps in order. If InitApplication fails the result is -1 without ExitInstance; if InitInstance
 * returns FALSE, ExitInstance supplies the result and Run is skipped.
 */
#include "AfxWinMain.h"

#include "Backend.h"
#include "CWinApp.h"

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (!app || !platform::CurrentBackend()) return -1;
  app->m_arguments.clear();
  for (int i = 1; i < argc && argv; ++i)
    if (argv[i]) app->m_arguments.emplace_back(argv[i]);
  if (!app->InitApplication()) return -1;
  return app->InitInstance() ? app->Run() : app->ExitInstance();
}
