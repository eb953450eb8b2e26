// The standard system menu of a top level. Items the window's styles do
// not allow stay in the menu, greyed, so the menu has the usual shape.
#include "CoreState.h"
#include "Messages.h"
#include "WindowStyles.h"

namespace platform {
namespace {

struct StandardItem {
  UINT id;
  const char* text;
};

constexpr StandardItem kItems[] = {
    {SC_RESTORE, "&Restore"},  {SC_MOVE, "&Move"},         {SC_SIZE, "&Size"},
    {SC_MINIMIZE, "Mi&nimize"}, {SC_MAXIMIZE, "Ma&ximize"}, {0, nullptr},
    {SC_CLOSE, "&Close\tAlt+F4"},
};

bool Allowed(const Window& w, UINT id) {
  switch (id) {
    case SC_RESTORE: return w.iconic;
    case SC_MOVE: return !w.iconic;
    case SC_SIZE: return !w.iconic && (w.style & WS_THICKFRAME) != 0;
    case SC_MINIMIZE: return !w.iconic && (w.style & WS_MINIMIZEBOX) != 0;
    case SC_MAXIMIZE: return (w.style & WS_MAXIMIZEBOX) != 0;
    default: return true;
  }
}

}  // namespace

std::unique_ptr<Menu> BuildSystemMenu(Window& topLevel) {
  auto menu = std::make_unique<Menu>();
  menu->SetOwner(&topLevel);
  for (const StandardItem& item : kItems)
    menu->Append(item.text ? MenuItem{MF_STRING, item.id, item.text} : MenuItem{MF_SEPARATOR, 0, {}});
  topLevel.systemMenu = std::move(menu);
  UpdateSystemMenu(topLevel);
  return std::move(topLevel.systemMenu);
}

void UpdateSystemMenu(Window& topLevel) {
  if (!topLevel.systemMenu) return;
  for (const StandardItem& item : kItems)
    if (item.text) topLevel.systemMenu->Enable(item.id, Allowed(topLevel, item.id) ? MF_ENABLED : MF_GRAYED);
}

}  // namespace platform
