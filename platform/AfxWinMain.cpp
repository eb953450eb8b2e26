#include "AfxWinMain.h"

#include "Backend.h"
#include "CWinApp.h"

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  const bool ownBackend = platform::CurrentBackend() == nullptr;
  if (ownBackend) {
    auto backend = platform::CreateDefaultBackend(argc, argv);
    if (!backend) return -1;
    platform::InstallBackend(std::move(backend));
  }
  int result = -1;
  if (app->InitApplication()) result = app->InitInstance() ? app->Run() : app->ExitInstance();
  if (ownBackend) platform::UninstallBackend();
  return result;
}
