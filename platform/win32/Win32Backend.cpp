/*
 * Mirrors the core's windows on real Win32 ones and carries traffic both ways. Outward,
 * CreateNative pairs core windows with native handles, and Changed turns a mask of change bits
 * into calls on those handles. Inward, the real windows report through the NativeInput methods
 * with a cookie, which TopOf checks before it is used. Clicks, keys, commands and dropped files
 * are then posted to the core, and Woken dispatches what was posted. A core window without a
 * native handle is passed over by Changed and ListWillChange.
 */
#include "Win32Backend.h"

#include "DropFiles.h"
#include "Messages.h"
#include "NativeModule.h"
#include "ResourceTable.h"
#include "WindowStyles.h"
#include "WindowSystem.h"

namespace platform::win32 {
namespace {

// The core's top level behind a real dialog's events, if it still lives.
Window* TopOf(TopCookie cookie) {
  // The cookie is a plain Window pointer that may have outlived its window, so it goes through
  // IsWindow before any handler follows it. Each handler must take a null result as nothing to do.
  auto* top = static_cast<Window*>(cookie);
  return IsWindow(top) ? top : nullptr;
}

// Id 0 stands for no icon, so callers need not test the handle first.
unsigned IconId(HICON icon) { return icon ? icon->id : 0; }

// The system menu's own items come first; what the program appended follows.
constexpr int kStandardSystemMenuItems = 7;

std::vector<MenuEntry> MenuExtras(const Menu& menu) {
  std::vector<MenuEntry> extras;
  // With nine items in the menu, indexes 7 and 8 are copied; with seven or fewer the result is
  // empty.
  for (int i = kStandardSystemMenuItems; i < menu.Count(); ++i) {
    const MenuItem& item = menu.Item(i);
    extras.push_back({item.IsSeparator(), item.IsEnabled(), item.id, item.text.str()});
  }
  return extras;
}

std::vector<ColumnSpec> Columns(const ListViewStore& store) {
  std::vector<ColumnSpec> columns;
  for (int i = 0; i < store.ColumnCount(); ++i) {
    const ListColumn* column = store.Column(i);
    columns.push_back({column->heading.str(), column->width, column->format});
  }
  return columns;
}

}  // namespace

// A failed start is kept in m_started, not thrown, so that CreateDefaultBackend can ask Started()
// and give back null.
Win32Backend::Win32Backend() { m_started = StartWindowSystem(*this); }

// Runs after a failed start too, because the object is complete by then and CreateDefaultBackend
// lets it go.
Win32Backend::~Win32Backend() { StopWindowSystem(); }

FontMetrics Win32Backend::MeasureFont(const char* face, int pointSize, int weight, bool italic) {
  // The win32:: prefix is needed: the bare name would find this member and not the free function.
  // A null face is passed on as an empty name.
  const FontSize size = win32::MeasureFont(face ? face : "", pointSize, weight, italic);
  return {size.averageCharWidth, size.height};
}

int Win32Backend::SystemMetric(int index) { return win32::SystemMetric(index); }

void Win32Backend::CreateNative(Window& top) {
  // A window without a dialog template gets no real counterpart; its native handle stays as it is.
  if (!top.dialogTemplate) return;
  NativeWindow owner = top.owner ? top.owner->native : nullptr;
  NativeWindow dialog = CreateDialogFromResource(top.dialogTemplate->id, owner, &top);
  if (!dialog) return;
  top.native = dialog;
  // The dialog manager makes the controls in template order, as the core does.
  const std::vector<NativeWindow> controls = DialogControls(dialog);
  // Pairs by index and stops at the shorter list: with five children and four controls, the fifth
  // child is left unpaired. A change in the order on either side would send changes to the wrong
  // control.
  for (size_t i = 0; i < top.children.size() && i < controls.size(); ++i) top.children[i]->native = controls[i];
}

void Win32Backend::DestroyNative(Window& top) {
  // Destroying a real window destroys its child windows too, so the children's handles are dropped
  // first. From here on Changed passes the children over.
  for (auto& child : top.children) child->native = nullptr;
  DestroyNativeWindow(top.native);
  top.native = nullptr;
}

void Win32Backend::Changed(Window& window, unsigned changes) {
  if (!window.native) return;
  if (window.IsTopLevel())
    TopLevelChanged(window, changes);
  else
    ControlChanged(window, changes);
}

void Win32Backend::TopLevelChanged(Window& top, unsigned changes) {
  if (changes & kChangeText) SetText(top.native, top.text.str());
  if (changes & kChangeIcon) SetTopLevelIcons(top.native, IconId(top.iconBig), IconId(top.iconSmall));
  // The whole list of appended items is sent each time, not the one item that changed.
  if ((changes & kChangeMenu) && top.systemMenu) SetSystemMenuExtras(top.native, MenuExtras(*top.systemMenu));
  if (changes & kChangeEnabled) SetEnabled(top.native, top.enabled);
  if (changes & kChangeGeometry) SetClientSize(top.native, RectWidth(top.rect), RectHeight(top.rect));
  if (changes & kChangeStyle) SetAcceptsFiles(top.native, (top.exStyle & WS_EX_ACCEPTFILES) != 0);
  // Comes after text, icons, menu and size, so a dialog shown in the same batch appears with them
  // already applied.
  if (changes & kChangeVisible) SetVisible(top.native, top.visible);
  if (changes & kChangeIconic) SetMinimised(top.native, top.iconic);
}

void Win32Backend::ControlChanged(Window& control, unsigned changes) {
  // The name for assistive tools goes out under the same bit as the text. An empty one is not
  // sent, so it cannot clear a name set earlier.
  if ((changes & kChangeText) && !control.accessibleName.IsEmpty())
    SetAccessibleName(control.native, control.accessibleName.str());
  // A list view's text is only its name for assistive tools.
  if ((changes & kChangeText) && control.kind != WindowKind::ListView) {
    if (control.kind == WindowKind::Edit)
      SetEditText(control.native, control.text.str());
    else
      SetText(control.native, control.text.str());
  }
  if ((changes & kChangeIcon) && control.kind == WindowKind::StaticIcon) SetStaticIcon(control.native, IconId(control.icon));
  if ((changes & kChangeValue) && control.kind == WindowKind::ProgressBar)
    SetProgress(control.native, control.rangeMin, control.rangeMax, control.position);
  if (changes & kChangeEnabled) SetEnabled(control.native, control.enabled);
  if (changes & kChangeVisible) SetVisible(control.native, control.visible);
  if (control.list) {
    const ListViewStore& store = *control.list;
    // Columns go before rows, and a change of columns alone sends the row count again as well.
    // DpiChanged keeps away from this path for that reason.
    if (changes & kChangeColumns) SetListColumns(control.native, Columns(store));
    if (changes & (kChangeRows | kChangeColumns)) SetListRows(control.native, store.RowCount());
  }
}

// The view reads the store as it draws: it shows no rows while the store
// changes under a batch, until Changed tells it the new count.
void Win32Backend::ListWillChange(Window& listView) {
  if (listView.native) SetListRows(listView.native, 0);
}

std::string_view Win32Backend::CellText(TopCookie cookie, int controlId, int row, int column) {
  Window* top = TopOf(cookie);
  Window* list = top ? top->FindChild(controlId) : nullptr;
  // While kChangeRows is pending, the store has moved on but the control has not been told, so a
  // row number from the control may no longer fit. Such a question gets empty text.
  if (!list || !list->list || list->pending & kChangeRows) return {};
  const ListViewStore& store = *list->list;
  // Row and column count from 0: with three rows, rows 0 to 2 are answered, while -1 and 3 give
  // empty text.
  if (row < 0 || row >= store.RowCount() || column < 0 || column >= store.ColumnCount()) return {};
  return store.Cell(row, column);
}

void Win32Backend::RunModalLoop(const ModalLoop& loop) {
  // The lambda holds loop by reference, so RunLoop must not keep it beyond this call.
  RunLoop([&loop] { return loop.Ended(); });
}

void Win32Backend::Wake() { win32::Wake(); }

std::optional<std::string> Win32Backend::ChooseOpenFile(const OpenFileRequest& request) {
  OpenFileQuestion question;
  // Only the owner changes form, from a core window to its real handle. It is null when there is
  // no owner or the owner has no real window.
  question.owner = request.owner ? request.owner->native : nullptr;
  question.title = request.title;
  question.initialFolder = request.initialFolder;
  question.initialName = request.initialName;
  question.defaultExtension = request.defaultExtension;
  question.filter = request.filter;
  question.flags = request.flags;
  return win32::ChooseOpenFile(question);
}

std::optional<std::string> Win32Backend::ChooseFolder(const FolderRequest& request) {
  return win32::ChooseFolder(request.owner ? request.owner->native : nullptr, request.title, request.initialFolder);
}

bool Win32Backend::ShowFolder(const std::string& folder) { return OpenInExplorer(folder); }

std::vector<int> Win32Backend::SelectedRows(Window& listView) {
  return listView.native ? SelectedListRows(listView.native) : std::vector<int>();
}

int Win32Backend::ShowMessageBox(const MessageBoxRequest& request) {
  return win32::ShowMessageBox(request.owner ? request.owner->native : nullptr, request.text, request.caption,
                               request.type);
}

// ---- What the real windows report -------------------------------------------

void Win32Backend::Clicked(TopCookie cookie, int controlId) {
  Window* top = TopOf(cookie);
  Window* button = top ? top->FindChild(controlId) : nullptr;
  // The id may belong to another kind of control, so anything but a push button is dropped here.
  if (button && button->kind == WindowKind::PushButton) PostButtonClick(button);
}

void Win32Backend::ColumnClicked(TopCookie cookie, int controlId, int column) {
  Window* top = TopOf(cookie);
  Window* list = top ? top->FindChild(controlId) : nullptr;
  if (list && list->kind == WindowKind::ListView) PostColumnClick(list, column);
}

void Win32Backend::DialogKey(TopCookie cookie, bool escape) {
  if (Window* top = TopOf(cookie)) PostDialogKey(top, escape ? VK_ESCAPE : VK_RETURN);
}

void Win32Backend::SystemCommand(TopCookie cookie, unsigned command) {
  if (Window* top = TopOf(cookie)) PostSysCommand(top, command);
}

void Win32Backend::EditChanged(TopCookie cookie, int controlId, const std::string& text) {
  Window* top = TopOf(cookie);
  if (Window* edit = top ? top->FindChild(controlId) : nullptr) SetTextFromUser(edit, text.c_str());
}

void Win32Backend::Minimised(TopCookie cookie, bool iconic) {
  if (Window* top = TopOf(cookie)) SetIconic(top, iconic);
}

void Win32Backend::ClientResized(TopCookie cookie, int width, int height) {
  // The platform:: prefix names the core's function, which takes a Window; TopLevelChanged uses
  // the one of the same name that takes a real handle.
  if (Window* top = TopOf(cookie)) platform::SetClientSize(top, width, height);
}

std::vector<PaintStep> Win32Backend::Paint(TopCookie cookie) {
  std::vector<PaintStep> steps;
  Window* top = TopOf(cookie);
  if (!top) return steps;
  // Each recorded operation gives one step, in the same order, since an icon drawn before the
  // background is erased would be lost. Anything other than an erase becomes an icon at its
  // recorded place.
  for (const DrawOp& op : PaintWindow(top)) {
    if (op.kind == DrawOp::Kind::EraseIconBackground)
      steps.push_back({true, 0, 0, 0});
    else
      steps.push_back({false, op.x, op.y, IconId(op.icon)});
  }
  return steps;
}

void Win32Backend::FilesDropped(TopCookie cookie, std::vector<std::string> paths) {
  if (Window* top = TopOf(cookie)) PostDropFiles(top, std::move(paths));
}

void Win32Backend::DpiChanged(TopCookie cookie) {
  Window* top = TopOf(cookie);
  if (!top) return;
  // Nothing has changed in the core here: the same icons and column widths are sent again so that
  // the real windows take them at the new DPI.
  TopLevelChanged(*top, kChangeIcon);
  for (auto& child : top->children) {
    if (!child->native) continue;
    // The columns alone: the rows, their selection and the scroll stay.
    if (child->list) SetListColumns(child->native, Columns(*child->list));
    if (child->kind == WindowKind::StaticIcon) ControlChanged(*child, kChangeIcon);
  }
}

void Win32Backend::Woken() { DispatchPostedMessages(); }

}  // namespace platform::win32

namespace platform {

std::unique_ptr<Backend> CreateDefaultBackend(int&, char**&) {
  // Must come before the backend is made, because its constructor starts the window system, and
  // libraries loaded from then on should fall under the new search rule.
  win32::HardenDllSearch();
  auto backend = std::make_unique<win32::Win32Backend>();
  // The caller gets null when the window system did not start, and the half-started backend is
  // destroyed on return.
  if (!backend->Started()) return nullptr;
  return backend;
}

}  // namespace platform
