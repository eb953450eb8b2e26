// The process entry of a program built on the framework: picks the backend
// the executable linked (CreateDefaultBackend, defined by that backend's
// library), then everything happens in the application object.
#include "AfxWinMain.h"
#include "Backend.h"

int main(int argc, char** argv) {
  auto backend = platform::CreateDefaultBackend(argc, argv);
  if (!backend) return 1;
  platform::InstallBackend(std::move(backend));
  const int result = AfxWinMain(argc, argv);
  platform::UninstallBackend();
  return result;
}
