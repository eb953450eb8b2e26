// tamblo-bench-load: the program's own dialog (CRarDialog) on the GTK
// backend, timed from the click on "Load RAR" to the rows drawn, with the
// file chooser answered at once with each ARCHIVE in turn.
//
//   tamblo-bench-load RUNS ARCHIVE...
//
// Prints one line per run and a summary per archive (best of RUNS). Needs a
// display and "unrar.dll" beside the executable.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Afx.h"
#include "AfxWinMain.h"
#include "Backend.h"
#include "CRarDialog.h"
#include "FrameProbe.h"
#include "WindowSystem.h"
#include "resource.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// One load, in milliseconds. The first two spans meet at the moment of the choice, so they add up
// to the third.
struct Run {
  double clickToChoice;
  double choiceToDrawn;
  double clickToDrawn;
  int rows;
};

// The GTK backend with a scripted file chooser and a clock around it.
class TimedBackend final : public platform::Backend {
public:
  // m_results is sized from the member, as the parameter has been moved from by then; this needs
  // m_archives declared before m_results.
  TimedBackend(std::unique_ptr<platform::Backend> inner, std::vector<std::string> archives, int runs)
      : m_inner(std::move(inner)), m_archives(std::move(archives)), m_runs(runs), m_results(m_archives.size()) {}

  const std::vector<std::vector<Run>>& Results() const { return m_results; }
  const std::vector<std::string>& Archives() const { return m_archives; }

  const char* Name() const override { return m_inner->Name(); }
  platform::FontMetrics MeasureFont(const char* face, int size, int weight, bool italic) override {
    return m_inner->MeasureFont(face, size, weight, italic);
  }
  int SystemMetric(int index) override { return m_inner->SystemMetric(index); }
  void CreateNative(platform::Window& top) override { m_inner->CreateNative(top); }
  void DestroyNative(platform::Window& top) override { m_inner->DestroyNative(top); }
  void ListWillChange(platform::Window& list) override { m_inner->ListWillChange(list); }
  void RunModalLoop(const platform::ModalLoop& loop) override { m_inner->RunModalLoop(loop); }
  void Wake() override { m_inner->Wake(); }
  // Not passed on, so no folder chooser can open and hold up the run.
  std::optional<std::string> ChooseFolder(const platform::FolderRequest&) override { return std::nullopt; }
  int ShowMessageBox(const platform::MessageBoxRequest& request) override { return m_inner->ShowMessageBox(request); }
  platform::SettingsStore& Settings() override { return m_inner->Settings(); }
  void WorkerEnded() override { m_inner->WorkerEnded(); }
  int RefreshIntervalMs() const override { return m_inner->RefreshIntervalMs(); }

  // Drives the benchmark from the window changes: the main window's appearance starts the first
  // load, and new rows in the entry list finish the current one. The inner backend hears of the
  // change first, before a callback for the next frame is asked for.
  void Changed(platform::Window& window, unsigned changes) override {
    m_inner->Changed(window, changes);
    // m_main is set only once, so showing a window again does not start a second chain of loads.
    if (!m_main && window.IsTopLevel() && (changes & platform::kChangeVisible) && window.visible &&
        window.FindChild(IDC_LOAD)) {
      m_main = &window;
      platform::gtk::AfterNextFrame(m_main, [this] { Next(); });
    }
    if (m_waitingForRows && (changes & platform::kChangeRows) && window.id == IDC_ENTRY_LIST) {
      // Cleared at once, so that further row changes of the same load do not record it twice.
      m_waitingForRows = false;
      // Counted now and carried in the callback, which runs only after the frame; a window without
      // a list counts as 0 rows.
      const int rows = window.list ? window.list->RowCount() : 0;
      platform::gtk::AfterNextFrame(m_main, [this, rows] { Drawn(rows); });
    }
  }

  // Answers in the user's place with the current archive. The wait for rows begins here and not at
  // the click, so a row change before the choice cannot end the measurement.
  std::optional<std::string> ChooseOpenFile(const platform::OpenFileRequest&) override {
    m_chosen = Clock::now();
    m_waitingForRows = true;
    return m_archives[m_archive];
  }

private:
  // Starts the next load, or closes the main window when no archive is left, which lets DoModal
  // return and main print its summary.
  void Next() {
    if (m_archive >= m_archives.size()) {
      platform::PostCloseBox(m_main);
      return;
    }
    // Taken before the click is posted, so the time the click waits in the queue counts too.
    m_clicked = Clock::now();
    platform::PostButtonClick(m_main->FindChild(IDC_LOAD));
  }

  // Records the finished load and starts the one after it. With RUNS 2 and archives A and B the
  // order is A, A, B, B.
  void Drawn(int rows) {
    const Clock::time_point drawn = Clock::now();
    Run run{Milliseconds(m_clicked, m_chosen), Milliseconds(m_chosen, drawn), Milliseconds(m_clicked, drawn), rows};
    // The run is stored only further down, hence the + 1 in its number.
    std::printf("%s run %zu: %d rows, click->choice %.1f ms, choice->drawn %.1f ms, click->drawn %.1f ms\n",
                m_archives[m_archive].c_str(), m_results[m_archive].size() + 1, rows, run.clickToChoice,
                run.choiceToDrawn, run.clickToDrawn);
    // Output to a pipe or file is buffered; this shows each run as it ends, while later ones are
    // still going.
    std::fflush(stdout);
    m_results[m_archive].push_back(run);
    if (static_cast<int>(m_results[m_archive].size()) >= m_runs) ++m_archive;
    Next();
  }

  std::unique_ptr<platform::Backend> m_inner;
  std::vector<std::string> m_archives;
  int m_runs;
  std::vector<std::vector<Run>> m_results;
  // The archive being loaded; equal to m_archives.size() once all have had their runs.
  size_t m_archive = 0;
  platform::Window* m_main = nullptr;
  bool m_waitingForRows = false;
  Clock::time_point m_clicked;
  Clock::time_point m_chosen;
};

// The modal dialog spans the whole benchmark. FALSE then tells the framework not to start a
// message loop of its own.
class BenchApp : public CWinApp {
public:
  BOOL InitInstance() override {
    CRarDialog dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
  }
};

// AfxWinMain is not handed the application; as in MFC, it finds the one constructed at global
// scope, so this object must exist before main runs.
BenchApp theBenchApp;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tamblo-bench-load RUNS ARCHIVE...\n");
    return 2;
  }
  // atoi gives 0 for text that is no number, which is raised to one run.
  const int runs = std::max(1, std::atoi(argv[1]));
  std::vector<std::string> archives(argv + 2, argv + argc);
  auto owned = std::make_unique<TimedBackend>(platform::CreateDefaultBackend(argc, argv), archives, runs);
  // Kept to read the results after ownership has moved on, so it is used only before
  // UninstallBackend.
  TimedBackend* backend = owned.get();
  platform::InstallBackend(std::move(owned));
  AfxWinMain(argc, argv);
  for (size_t i = 0; i < backend->Archives().size(); ++i) {
    const auto& results = backend->Results()[i];
    // An archive has no runs if the window was closed before its turn, and there would be no best
    // one to point at.
    if (results.empty()) continue;
    // Chosen by the whole time from the click, so the choice->drawn figure printed is that run's
    // own and not necessarily the lowest.
    auto best = std::min_element(results.begin(), results.end(),
                                 [](const Run& a, const Run& b) { return a.clickToDrawn < b.clickToDrawn; });
    std::printf("best\t%s\t%d rows\tclick->drawn %.1f ms\tchoice->drawn %.1f ms\n", backend->Archives()[i].c_str(),
                best->rows, best->clickToDrawn, best->choiceToDrawn);
  }
  platform::UninstallBackend();
  return 0;
}
