// Loading by bare name looks only beside the executable and in the
// installed module folder, by absolute path: a module planted in the working
// directory is never mapped, whatever LD_LIBRARY_PATH says. Each case runs
// the loader in a child process, since the dynamic loader reads
// LD_LIBRARY_PATH only when a process starts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Module.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

struct ChildResult {
  std::string output;
  int status = -1;
};

// Runs program with dir as its working directory and LD_LIBRARY_PATH set
// to libraryPath (unset when null).
ChildResult RunIn(const std::string& dir, const std::string& program, const char* libraryPath) {
  std::string command = "cd '" + dir + "' && ";
  command += libraryPath ? "LD_LIBRARY_PATH='" + std::string(libraryPath) + "' " : "env -u LD_LIBRARY_PATH ";
  command += "'" + program + "' 2>&1";
  ChildResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buf[256];
  while (fgets(buf, sizeof buf, pipe)) result.output += buf;
  result.status = pclose(pipe);
  while (!result.output.empty() && result.output.back() == '\n') result.output.pop_back();
  return result;
}

struct Planting {
  const char* label;
  const char* libraryPath;  // null: unset
  bool moduleBeside;        // a real module beside the executable
  const char* expected;
};

const Planting kPlantings[] = {
    {"dot and empty entries", ".:", false, "Load Error: unrar.dll could not be loaded"},
    {"empty entry only", ":", false, "Load Error: unrar.dll could not be loaded"},
    {"the working directory by absolute path", "<cwd>", false, "Load Error: unrar.dll could not be loaded"},
    {"unset", nullptr, false, "Load Error: unrar.dll could not be loaded"},
    {"beside the executable wins", ".:", true, "loaded"},
};

TEST(ModuleSearch, APlantedModuleInTheWorkingDirectoryNeverRuns) {
  for (const Planting& p : kPlantings) {
    SCOPED_TRACE(p.label);
    test_support::TempDir bin;
    test_support::TempDir cwd;
    const std::string child = bin / "module-load-child";
    fs::copy_file(LOAD_CHILD, child);
    if (p.moduleBeside) fs::copy_file(STUB_MODULE, bin / "unrar.dll");
    fs::copy_file(PLANTED_MODULE, cwd / "unrar.dll");
    std::string libraryPath = p.libraryPath ? p.libraryPath : "";
    if (libraryPath == "<cwd>") libraryPath = cwd.Path();
    const ChildResult run = RunIn(cwd.Path(), child, p.libraryPath ? libraryPath.c_str() : nullptr);
    EXPECT_EQ(run.output, p.expected);
    EXPECT_FALSE(fs::exists(cwd / "planted-module-ran")) << "the planted module's constructor ran";
  }
}

TEST(ModuleSearch, FoldersSearchedAreAbsoluteAndStartBesideTheExecutable) {
  const auto folders = platform::ModuleFolders();
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.front(), platform::ExecutableFolder());
  for (const auto& folder : folders) EXPECT_EQ(folder.front(), '/') << folder;
}

TEST(ModuleSearch, APathIsLoadedAsGiven) {
  HMODULE byPath = LoadLibrary(STUB_MODULE);
  ASSERT_NE(byPath, nullptr);
  EXPECT_NE(GetProcAddress(byPath, "RAROpenArchiveEx"), nullptr);
  EXPECT_EQ(GetProcAddress(byPath, "NoSuchEntryPoint"), nullptr);
  EXPECT_TRUE(FreeLibrary(byPath));
}

TEST(ModuleSearch, NothingToLoad) {
  EXPECT_EQ(LoadLibrary(""), nullptr);
  EXPECT_EQ(LoadLibrary(nullptr), nullptr);
  EXPECT_EQ(LoadLibrary("no-such-module.dll"), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "RAROpenArchiveEx"), nullptr);
  EXPECT_FALSE(FreeLibrary(nullptr));
}

}  // namespace
