/*
 * Finds a control by scanning the children in tab order, so the first of two controls with the
 * same id is the one returned.
 */
#include "Window.h"

namespace platform {

Window* Window::FindChild(int controlId) const {
  for (const auto& child : children)
    if (child->id == controlId) return child.get();
  return nullptr;
}

}  // namespace platform
