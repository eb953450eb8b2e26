// Files dropped on a window, the shell's way: a window that accepts files
// (DragAcceptFiles, or WS_EX_ACCEPTFILES) gets WM_DROPFILES with a drop
// handle in wParam when the user drops files from a file manager on it;
// DragQueryFile reads the dropped paths and DragFinish releases the handle.
// A disabled window gets no drop.
#pragma once

#include <string>
#include <vector>

#include "Handles.h"

namespace platform {
struct DroppedFiles;
}  // namespace platform

using HDROP = platform::DroppedFiles*;

void DragAcceptFiles(HWND window, BOOL accept);
// With index 0xFFFFFFFF: the number of files. Otherwise copies the path of
// file `index` (truncated to size - 1 chars, zero-terminated) and returns
// its length, or with a null buffer returns the length alone; 0 for none.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
void DragFinish(HDROP drop);

namespace platform {

// The backend's input call: files dropped on a top level (full paths).
void PostDropFiles(HWND topLevel, std::vector<std::string> paths);

}  // namespace platform
