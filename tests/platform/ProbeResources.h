// A small resource table of the tests' own, so the framework is tested
// without the program's script: one dialog with every control kind, a
// second one to nest, an icon and a string.
#pragma once

#include "ResourceTable.h"

namespace probe {

constexpr UINT kDialog = 1;       // "Probe": OK (default), Cancel, a list view, an icon, a disabled button
constexpr UINT kInnerDialog = 2;  // "Inner": OK only, no system menu
constexpr UINT kIcon = 7;
constexpr UINT kString = 5;
constexpr int kListId = 1001;
constexpr int kDisabledId = 1005;
constexpr int kSpareId = 1006;  // a push button with no handler anywhere

const platform::ResourceTable& Table();

}  // namespace probe
