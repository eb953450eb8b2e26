// Loading by file name looks beside the executable and in the system's
// search, never in the working directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Module.h"

namespace fs = std::filesystem;

TEST(ModuleSearch, AModulePlantedInTheWorkingDirectoryIsNotLoaded) {
  const fs::path dir = fs::temp_directory_path() / ("tamblo-plant-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(PLANTED_MODULE, dir / "unrar.dll", fs::copy_options::overwrite_existing);
  const fs::path previous = fs::current_path();
  fs::current_path(dir);

  HMODULE module = LoadLibrary("unrar.dll");
  EXPECT_EQ(module, nullptr);
  if (module) FreeLibrary(module);

  // Named by path, the same file loads: the refusal is about the search.
  HMODULE byPath = LoadLibrary((dir / "unrar.dll").c_str());
  EXPECT_NE(byPath, nullptr);
  EXPECT_NE(GetProcAddress(byPath, "RAROpenArchiveEx"), nullptr);
  EXPECT_EQ(GetProcAddress(byPath, "NoSuchEntryPoint"), nullptr);
  if (byPath) {
    EXPECT_TRUE(FreeLibrary(byPath));
  }

  fs::current_path(previous);
  fs::remove_all(dir);
}

TEST(ModuleSearch, NothingToLoad) {
  EXPECT_EQ(LoadLibrary(""), nullptr);
  EXPECT_EQ(LoadLibrary(nullptr), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "RAROpenArchiveEx"), nullptr);
  EXPECT_FALSE(FreeLibrary(nullptr));
}
