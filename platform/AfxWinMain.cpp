/*
 * Gives up with -1 before InitInstance if the application, backend or InitApplication fails.
 */
#include "AfxWinMain.h"

#include "Backend.h"
#include "CWinApp.h"

int AfxWinMain(int, char**) {
  CWinApp* app = AfxGetApp();
  if (!app || !platform::CurrentBackend()) return -1;
  if (!app->InitApplication()) return -1;
  return app->InitInstance() ? app->Run() : app->ExitInstance();
}
