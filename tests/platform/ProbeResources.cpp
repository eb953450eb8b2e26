/*
 * Builds the constant resource table that probe::Table() hands to the tests. The tables refer to
 * one another by pointer, from items to dialogs and from pixels to icons, up to kTable, so each is
 * defined before the one that uses it. Everything has static storage, and the returned reference
 * stays valid for the whole run.
 */
#include "ProbeResources.h"

#include "Messages.h"
#include "WindowStyles.h"

namespace probe {
namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The static control names its icon twice, as "#7" in the text and as kIcon, so the two must
// change together.
const platform::DialogItemTemplate kItems[] = {
    {IDOK, "Button", "OK", 0, 10, 10, 40, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {IDCANCEL, "Button", "Cancel", 0, 55, 10, 40, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {kListId, "SysListView32", "List1", 0, 5, 30, 90, 15, kChild | WS_BORDER | LVS_REPORT, 0},
    {-1, "Static", "#7", kIcon, 1, 1, 20, 20, kChild | SS_ICON, 0},
    {kDisabledId, "Button", "Off", 0, 1, 45, 20, 4, kChild | WS_DISABLED | BS_PUSHBUTTON, 0},
    {kSpareId, "Button", "Spare", 0, 25, 45, 20, 4, kChild | BS_PUSHBUTTON, 0},
};

const platform::DialogItemTemplate kInnerItems[] = {
    {IDOK, "Button", "OK", 0, 5, 5, 30, 14, kChild | BS_DEFPUSHBUTTON, 0},
};

const platform::DialogTemplate kDialogs[] = {
    {kDialog, true, "Probe", "Arial", 8, 0, false, 1, 0, 0, 100, 50,
     WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, WS_EX_APPWINDOW, kItems,
     sizeof kItems / sizeof kItems[0]},
    {kInnerDialog, false, "Inner", "MS Sans Serif", 8, 0, false, 1, 0, 0, 40, 30,
     WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, kInnerItems, 1},
};

const uint8_t kPixels[32 * 32 * 4] = {};
const platform::IconImage kImages[] = {{32, 32, 4, kPixels}};
const platform::IconResource kIcons[] = {{kIcon, kImages, 1}};
const platform::StringResource kStrings[] = {{kString, "hello"}};

// The counts are written by hand and must follow the arrays when an entry is added.
const platform::ResourceTable kTable = {kStrings, 1, kDialogs, 2, kIcons, 1, nullptr};

}  // namespace

const platform::ResourceTable& Table() { return kTable; }

}  // namespace probe
