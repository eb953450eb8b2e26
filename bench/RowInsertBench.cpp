// tamblo-bench-rows: inserts N rows (default 100,000) one at a time at index
// 0 into the main dialog's list view, from one handler, as the program's
// Load does, and reports the time from the first insert until the window has
// drawn the new rows. Runs on the GTK backend (a display is needed).
//
//   tamblo-bench-rows [ROWS [RUNS]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Backend.h"
#include "CDataExchange.h"
#include "CDialog.h"
#include "CListCtrl.h"
#include "FrameProbe.h"
#include "resource.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Private messages that split a run into two steps, so that a frame can be drawn between them.
constexpr UINT WM_BENCH_START = WM_USER + 1;
constexpr UINT WM_BENCH_FILL = WM_USER + 2;

// Runs as a chain of messages: OnInitDialog posts the start, OnStart waits for a frame and posts
// the fill, OnFill inserts the rows and waits for another frame, and Report either posts the next
// start or ends the dialog.
class BenchDialog : public CDialog {
public:
  BenchDialog(int rows, int runs) : CDialog(IDD_MAIN), m_rows(rows), m_runs(runs) {}

  BOOL OnInitDialog() override {
    // The base call comes first because it runs DoDataExchange, which ties m_list to its control;
    // the columns cannot be inserted before that.
    CDialog::OnInitDialog();
    m_list.InsertColumn(0, "File name", LVCFMT_LEFT, 200, 0);
    m_list.InsertColumn(1, "Packed Size", LVCFMT_LEFT, 100, 0);
    m_list.InsertColumn(2, "Unpacked Size", LVCFMT_LEFT, 100, 0);
    PostMessage(WM_BENCH_START);
    return TRUE;
  }

protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ENTRY_LIST, m_list);
  }

  // Each run starts from a drawn, empty window.
  LRESULT OnStart(WPARAM, LPARAM) {
    // The fill is posted from the frame callback, not called there, so the inserts run in an
    // ordinary message handler and reach the backend as one batch.
    platform::gtk::AfterNextFrame(m_hWnd, [this] { PostMessage(WM_BENCH_FILL); });
    return 0;
  }

  LRESULT OnFill(WPARAM, LPARAM) {
    // The rows of the previous run are removed before the clock starts, so deleting them is not
    // part of the figure.
    m_list.DeleteAllItems();
    const Clock::time_point start = Clock::now();
    char name[64];
    char size[32];
    for (int i = 0; i < m_rows; ++i) {
      std::snprintf(name, sizeof name, "folder/entry-%07d.bin", i);
      std::snprintf(size, sizeof size, "%d", i * 3);
      // Each insert at index 0 pushes the earlier rows down, so the list ends in reverse order:
      // with 3 rows, entry 2 is on top. The returned index tells the next two calls which row to
      // fill.
      const int row = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE, 0, name, 0, 0, 0, 0);
      m_list.SetItemText(row, 1, size);
      m_list.SetItemText(row, 2, size);
    }
    const Clock::time_point inserted = Clock::now();
    // The two times are captured by value because OnFill has returned by the time the frame is
    // drawn.
    platform::gtk::AfterNextFrame(m_hWnd, [this, start, inserted] { Report(start, inserted); });
    return 0;
  }

private:
  void Report(Clock::time_point start, Clock::time_point inserted) {
    const Clock::time_point drawn = Clock::now();
    std::printf("run %d: %d rows inserted in %.1f ms, drawn after %.1f ms (rows in the list: %d)\n", m_run + 1,
                m_rows, Milliseconds(start, inserted), Milliseconds(start, drawn), m_list.GetItemCount());
    std::fflush(stdout);
    m_drawn.push_back(Milliseconds(start, drawn));
    // m_run counts finished runs. With m_runs at 5 the start is posted four more times; with 0 or
    // less, one run still takes place.
    if (++m_run < m_runs) {
      PostMessage(WM_BENCH_START);
    } else {
      EndDialog(IDOK);
    }
  }

public:
  const std::vector<double>& Drawn() const { return m_drawn; }

private:
  CListCtrl m_list;
  int m_rows;
  int m_runs;
  int m_run = 0;
  std::vector<double> m_drawn;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BenchDialog, CDialog)
ON_MESSAGE(WM_BENCH_START, OnStart)
ON_MESSAGE(WM_BENCH_FILL, OnFill)
END_MESSAGE_MAP()

}  // namespace

int main(int argc, char** argv) {
  platform::InstallBackend(platform::CreateDefaultBackend(argc, argv));
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  std::vector<double> drawn;
  {
    // The inner block destroys the dialog before the backend is uninstalled, so the times are
    // copied out first.
    BenchDialog dialog(rows, runs);
    dialog.DoModal();
    drawn = dialog.Drawn();
  }
  platform::UninstallBackend();
  // No times means the dialog ended before a run was drawn; drawn[0] below needs at least one.
  if (drawn.empty()) return 1;
  double best = drawn[0], worst = drawn[0];
  for (double ms : drawn) {
    best = ms < best ? ms : best;
    worst = ms > worst ? ms : worst;
  }
  std::printf("%d rows at index 0 until drawn: %.1f-%.1f ms over %zu runs\n", rows, best, worst, drawn.size());
  return 0;
}
