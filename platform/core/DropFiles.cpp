/*
 * Keeps dropped files in the core's list and hands them out through a handle that is the address
 * of the stored record. PostDropFiles stores the record and posts its handle; the handler reads it
 * with DragQueryFile and frees it with DragFinish. Both look the handle up in the list first, and
 * ForgetDropsOf removes what a departing window never finished.
 */
#include "DropFiles.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "CoreState.h"
#include "Messages.h"
#include "WindowStyles.h"
#include "WindowSystem.h"

namespace platform {

namespace {

// Compares addresses without following `drop`, so a null or already finished handle is simply not
// found.
bool IsLiveDrop(HDROP drop) {
  const auto& drops = Core().drops;
  return std::any_of(drops.begin(), drops.end(), [drop](const auto& d) { return d.get() == drop; });
}

}  // namespace

void PostDropFiles(HWND topLevel, std::vector<std::string> paths) {
  if (!IsWindow(topLevel) || !topLevel->IsTopLevel() || !topLevel->enabled) return;
  if (!(topLevel->exStyle & WS_EX_ACCEPTFILES) || paths.empty()) return;
  auto drop = std::make_unique<DroppedFiles>(DroppedFiles{topLevel, std::move(paths)});
  HDROP handle = drop.get();
  // The record is stored before the message is posted because it must outlive this call. Growing
  // the list moves the owners, not the record, so the handle stays good.
  Core().drops.push_back(std::move(drop));
  PostMessage(topLevel, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0);
}

void ForgetDropsOf(const Window* window) {
  std::erase_if(Core().drops, [window](const auto& d) { return d->window == window; });
}

}  // namespace platform

void DragAcceptFiles(HWND window, BOOL accept) {
  if (!platform::IsWindow(window) || !window->IsTopLevel()) return;
  const DWORD before = window->exStyle;
  if (accept) {
    window->exStyle |= WS_EX_ACCEPTFILES;
  } else {
    window->exStyle &= ~WS_EX_ACCEPTFILES;
  }
  if (window->exStyle != before) platform::MarkChanged(window, platform::kChangeStyle);
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  if (!platform::IsLiveDrop(drop)) return 0;
  // Must come before the range check, which would reject this index.
  if (index == 0xFFFFFFFF) return static_cast<UINT>(drop->paths.size());
  if (index >= drop->paths.size()) return 0;
  const std::string& path = drop->paths[index];
  if (buffer == nullptr) return static_cast<UINT>(path.size());
  if (size == 0) return 0;
  // `size` includes the terminator: "/tmp/a.txt" with size 5 yields "/tmp" and 4.
  const size_t copied = std::min<size_t>(path.size(), size - 1);
  std::memcpy(buffer, path.data(), copied);
  buffer[copied] = '\0';
  return static_cast<UINT>(copied);
}

void DragFinish(HDROP drop) {
  std::erase_if(platform::Core().drops, [drop](const auto& d) { return d.get() == drop; });
}
