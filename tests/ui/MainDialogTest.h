// The program's main dialog on the headless backend: runs it the way
// InitInstance does, with a script of steps, and reads what it shows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CRarApp.h"
#include "CRarDialog.h"
#include "HeadlessBackend.h"
#include "RarWriter.h"
#include "resource.h"

extern CRarApp theApp;

// One row of the list view as the user sees it.
struct Row {
  std::string name, packed, unpacked;
  bool operator==(const Row&) const = default;
};
using RowList = std::vector<Row>;

inline std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << "{" << row.name << ", " << row.packed << ", " << row.unpacked << "}";
}

class MainDialogTest : public ::testing::Test {
protected:

  void SetUp() override;
  void TearDown() override;

  platform::HeadlessBackend& Backend() { return *m_backend; }
  // Queues a step to run inside the innermost modal loop (see HeadlessBackend).
  platform::HeadlessBackend& Then(platform::HeadlessBackend::Step step) { return m_backend->Then(std::move(step)); }
  // Runs the main dialog as the application does; returns DoModal's result.
  INT_PTR RunMainDialog(const std::function<void(CRarDialog&)>& setUp = {});

  static HWND Main();
  static HWND List();
  static void Click(int controlId);
  static void PressEscape();
  // The rows of the list view, top to bottom.
  static RowList Rows();

  // A fresh folder below the test's scratch folder.
  std::filesystem::path NewFolder(const std::string& name);
  // Writes a stored RAR5 archive of these entries below the scratch folder.
  std::string WriteArchive(const std::string& name, const std::vector<rarwriter::Entry>& entries,
                           const rarwriter::ArchiveOptions& options = {});
  // Loads the archive, extracts it into `folder` when one is given (running
  // `duringExtract`, such as the answers to its questions), closes the
  // window, and returns the texts of the message boxes shown meanwhile.
  std::vector<std::string> MessagesOf(const std::string& archive, const std::optional<std::string>& folder,
                                      const std::vector<platform::HeadlessBackend::Step>& duringExtract = {});
  static std::vector<rarwriter::Entry> Files(const std::vector<std::pair<std::string, std::string>>& files);
  // The files below a folder as "relative path=contents", sorted.
  static std::vector<std::string> Tree(const std::filesystem::path& folder);

  std::filesystem::path m_scratch;

private:
  platform::HeadlessBackend* m_backend = nullptr;
};
