// A device context records what a paint handler draws, as a short list of
// operations, instead of drawing. A backend replays the list on its own
// surface after the handler returns; a test reads it.
#pragma once

#include <vector>

#include "Handles.h"

namespace platform {

struct DrawOp {
  enum class Kind {
    EraseIconBackground,  // fill the whole client area with the window's background
    Icon,                 // the icon at (x, y) in its system size (SM_CXICON x SM_CYICON)
  };
  Kind kind;
  int x = 0;
  int y = 0;
  HICON icon = nullptr;
};

class DeviceContext {
public:
  explicit DeviceContext(HWND window) : m_window(window) {}
  HWND Window() const { return m_window; }
  void Record(const DrawOp& op) { m_ops.push_back(op); }
  const std::vector<DrawOp>& Ops() const { return m_ops; }

private:
  HWND m_window;
  std::vector<DrawOp> m_ops;
};

}  // namespace platform
