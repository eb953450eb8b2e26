// The shell's folder browser. An item list names the chosen folder; it is
// allocated by SHBrowseForFolder and released by the caller with ILFree
// (or CoTaskMemFree). Only file-system folders can be chosen on this
// platform, and every backend's browser takes a typed path and makes new
// folders, so BIF_ flags and the callback are accepted and ignored; a root
// item, when given, is where browsing starts (not a limit on it).
#pragma once

#include <cstddef>
#include <memory>

#include "Handles.h"

struct ITEMIDLIST;  // opaque: never dereferenced by callers
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = LPITEMIDLIST;
using PCIDLIST_ABSOLUTE = LPCITEMIDLIST;

using BFFCALLBACK = int (*)(HWND window, UINT message, LPARAM lParam, LPARAM data);

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
constexpr UINT BIF_USENEWUI = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;  // a typed path, a new folder

struct BROWSEINFO {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;  // null: start at the desktop (the desktop folder, else home)
  LPSTR pszDisplayName;        // null, or MAX_PATH chars for the chosen folder's name
  LPCSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
using BROWSEINFOA = BROWSEINFO;
using LPBROWSEINFO = BROWSEINFO*;

// The chosen folder's item list, or null when the user cancelled.
PIDLIST_ABSOLUTE SHBrowseForFolder(LPBROWSEINFO info);
// Copies the item's path into `path` (MAX_PATH chars); FALSE, with an empty
// string, for an item with no file-system path or a path that does not fit.
BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE item, LPSTR path);
// An item list for a file-system path (what the browser returns), e.g. for a root.
PIDLIST_ABSOLUTE ILCreateFromPath(LPCSTR path);
void ILFree(PIDLIST_ABSOLUTE item);

void* CoTaskMemAlloc(size_t size);
void CoTaskMemFree(void* memory);

// Owns an item list for the length of a scope.
struct ItemIdListDeleter {
  void operator()(PIDLIST_ABSOLUTE item) const { ILFree(item); }
};
using UniqueItemIdList = std::unique_ptr<ITEMIDLIST, ItemIdListDeleter>;
