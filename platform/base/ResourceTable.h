// The shape of the compiled resources. The resource compiler turns the
// resource script into one ResourceTable for the program; nothing else
// restates the layout, the texts or the ids.
//
// How the table arrives: tools/rescomp writes res/ into the tamblo_resources
// library, whose one object registers the table through
// RegisterResources() during static initialisation (before main). Any
// program or test that links tamblo_resources therefore finds it through
// CurrentResources(); TambloResources() (res/TambloResources.h) returns the
// same table directly. All data is constant and lives for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "WinTypes.h"

namespace platform {

struct StringResource {
  UINT id;
  const char* text;
};

// One control of a dialog template. Dialog units, as in the script.
struct DialogItemTemplate {
  int id;                 // -1 for unnamed statics
  const char* className;  // "Button", "Static", "SysListView32", ...
  const char* text;       // caption; for an icon static the icon's name or "#id" (e.g. "#128")
  UINT iconId;            // icon statics: the icon resource id, else 0
  short x, y, cx, cy;
  DWORD style;            // full style, defaults of the statement included
  DWORD exStyle;
};

struct DialogTemplate {
  UINT id;
  bool extended;          // DIALOGEX
  const char* caption;
  const char* fontName;   // null when the template has no FONT statement
  int pointSize;
  int weight;
  bool italic;
  int charset;
  short x, y, cx, cy;
  DWORD style;
  DWORD exStyle;
  const DialogItemTemplate* items;  // in tab order
  size_t itemCount;
};

// One image of an icon, decoded at build time into 8-bit RGBA rows, top to bottom.
struct IconImage {
  int width;
  int height;
  int bitsPerPixel;       // colour depth of the source image (4 for 16 colours)
  const uint8_t* rgba;    // width * height * 4 bytes
};

struct IconResource {
  UINT id;
  const IconImage* images;
  size_t imageCount;
};

struct VersionString {
  const char* key;
  const char* value;
};

struct VersionResource {
  WORD fileVersion[4];
  WORD productVersion[4];
  DWORD fileFlagsMask;
  DWORD fileFlags;
  DWORD fileOS;
  DWORD fileType;
  DWORD fileSubtype;
  const char* blockName;  // e.g. "040904B0"
  const VersionString* strings;
  size_t stringCount;
  WORD translationLanguage;
  WORD translationCodePage;
};

struct ResourceTable {
  const StringResource* strings;
  size_t stringCount;
  const DialogTemplate* dialogs;
  size_t dialogCount;
  const IconResource* icons;
  size_t iconCount;
  const VersionResource* version;  // null when the script has none
};

}  // namespace platform
