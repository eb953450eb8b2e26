// Top levels from compiled dialog templates: the template's dialog units
// become pixels through the dialog font's base units, each control gets
// its kind from its class and styles, and the backend builds its native
// counterpart from the finished tree.
#include <strings.h>

#include "CoreState.h"
#include "DialogBaseUnits.h"
#include "Messages.h"
#include "ResourceTable.h"
#include "Resources.h"
#include "WindowStyles.h"
#include "WindowSystem.h"

namespace platform {
namespace {

// Class names compare without regard to case, as on Windows, and a null name matches nothing.
bool ClassIs(const char* name, const char* expected) { return name && strcasecmp(name, expected) == 0; }

WindowKind KindOf(const DialogItemTemplate& item) {
  if (ClassIs(item.className, "Button")) {
    // The low four bits hold the button's type, so other flags in the style do not disturb the
    // test. Check boxes, radio buttons and group boxes end up as Other.
    const DWORD type = item.style & 0x0F;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON ? WindowKind::PushButton : WindowKind::Other;
  }
  if (ClassIs(item.className, "Static"))
    return (item.style & 0x1F) == SS_ICON ? WindowKind::StaticIcon : WindowKind::StaticText;
  if (ClassIs(item.className, "SysListView32")) return WindowKind::ListView;
  if (ClassIs(item.className, "Edit")) return WindowKind::Edit;
  if (ClassIs(item.className, "msctls_progress32")) return WindowKind::ProgressBar;
  return WindowKind::Other;
}

std::unique_ptr<Window> BuildControl(const DialogItemTemplate& item, Window& parent, const DialogBaseUnits& units) {
  auto control = std::make_unique<Window>();
  control->kind = KindOf(item);
  control->id = item.id;
  control->className = item.className ? item.className : "";
  control->style = item.style;
  control->exStyle = item.exStyle;
  // With base units of 6 x 13, an item at (7, 7) of size 50 x 14 becomes left 11, top 11, right
  // 86, bottom 34. Position and size are rounded separately, so equal sizes in the template stay
  // equal in pixels wherever the item lies.
  control->rect = units.ToPixels(item.x, item.y, item.cx, item.cy);
  control->parent = &parent;
  control->visible = (item.style & WS_VISIBLE) != 0;
  control->enabled = (item.style & WS_DISABLED) == 0;
  control->defaultButton = control->kind == WindowKind::PushButton && (item.style & 0x0F) == BS_DEFPUSHBUTTON;
  if (control->kind == WindowKind::StaticIcon)
    control->icon = FindIconResource(item.iconId);
  else
    control->text = item.text;
  // ListViewProc answers 0 to everything while a list view has no store, so the store must exist
  // before the first message.
  if (control->kind == WindowKind::ListView) control->list = std::make_unique<ListViewStore>();
  return control;
}

std::unique_ptr<Window> BuildTopLevel(const DialogTemplate& dialog, HWND owner, const DialogBaseUnits& units) {
  auto top = std::make_unique<Window>();
  top->kind = WindowKind::TopLevel;
  top->className = "#32770";
  top->text = dialog.caption;
  top->style = dialog.style;
  top->exStyle = dialog.exStyle;
  top->rect = units.ToPixels(dialog.x, dialog.y, dialog.cx, dialog.cy);
  top->owner = owner;
  // The template is pointed to, not copied, so it must outlive the window. DefWindowProc also
  // reads this pointer to tell a dialog from other top levels when closing.
  top->dialogTemplate = &dialog;
  // Each child keeps a raw pointer to its parent. The window is already on the heap, so that
  // pointer stays good when the unique_ptr is later moved into the core's list.
  for (size_t i = 0; i < dialog.itemCount; ++i) top->children.push_back(BuildControl(dialog.items[i], *top, units));
  if (dialog.style & WS_SYSMENU) top->systemMenu = BuildSystemMenu(*top);
  return top;
}

}  // namespace

// Returns null when there is no backend or no such template, before anything has been registered.
// The returned handle does not own the window; Core().topLevels does.
HWND CreateDialogWindow(UINT templateId, HWND owner, MessageTarget* target) {
  Backend* backend = CurrentBackend();
  const DialogTemplate* dialog = FindDialogTemplate(templateId);
  if (!backend || !dialog) return nullptr;
  // An owner that has already gone is dropped, and the dialog is created without one instead of
  // failing.
  if (owner && !IsWindow(owner)) owner = nullptr;
  const FontMetrics metrics = backend->MeasureFont(dialog->fontName ? dialog->fontName : "", dialog->pointSize,
                                                   dialog->weight, dialog->italic);
  auto top = BuildTopLevel(*dialog, owner, DialogBaseUnits::FromMetrics(metrics));
  top->target = target;
  Window* raw = top.get();
  CoreState& core = Core();
  // The window and its controls are registered before the backend builds the native side, so that
  // calls made during CreateNative already find them live.
  core.live.insert(raw);
  for (const auto& child : raw->children) core.live.insert(child.get());
  core.topLevels.push_back(std::move(top));
  backend->CreateNative(*raw);
  return raw;
}

}  // namespace platform
