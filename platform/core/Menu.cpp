#include "Menu.h"

#include "Messages.h"

namespace platform {

bool MenuItem::IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
bool MenuItem::IsEnabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }

int Menu::Find(UINT id) const {
  for (int i = 0; i < Count(); ++i)
    if (!m_items[static_cast<size_t>(i)].IsSeparator() && m_items[static_cast<size_t>(i)].id == id) return i;
  return -1;
}

int Menu::Enable(UINT idOrPosition, UINT flags) {
  const int position = (flags & MF_BYPOSITION) ? static_cast<int>(idOrPosition) : Find(idOrPosition);
  if (position < 0 || position >= Count()) return -1;
  MenuItem& item = m_items[static_cast<size_t>(position)];
  const int previous = static_cast<int>(item.flags & (MF_GRAYED | MF_DISABLED));
  item.flags = (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

}  // namespace platform
