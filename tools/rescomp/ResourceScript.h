// What a resource script describes, after parsing: owned values, ready to be
// written out as a platform::ResourceTable.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "IcoDecoder.h"

namespace rescomp {

struct StringDef {
  uint32_t id = 0;
  std::string text;
};

struct ControlDef {
  int32_t id = 0;
  std::string className;
  std::string text;
  uint32_t iconId = 0;  // icon statics naming an icon by number
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  std::string file;  // where the statement stands, for later checks
  int line = 0;
};

struct FontDef {
  int pointSize = 0;
  std::string name;
  int weight = 0;
  bool italic = false;
  int charset = 1;  // DEFAULT_CHARSET
};

struct DialogDef {
  uint32_t id = 0;
  bool extended = false;
  std::string caption;
  std::optional<FontDef> font;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  std::vector<ControlDef> controls;  // in tab order
};

struct IconDef {
  uint32_t id = 0;
  std::vector<DecodedIconImage> images;
};

struct VersionDef {
  std::array<uint16_t, 4> fileVersion{};
  std::array<uint16_t, 4> productVersion{};
  uint32_t fileFlagsMask = 0;
  uint32_t fileFlags = 0;
  uint32_t fileOS = 0;
  uint32_t fileType = 0;
  uint32_t fileSubtype = 0;
  std::string blockName;
  std::vector<std::pair<std::string, std::string>> strings;
  uint16_t translationLanguage = 0;
  uint16_t translationCodePage = 0;
};

struct ResourceScript {
  std::vector<StringDef> strings;
  std::vector<DialogDef> dialogs;
  std::vector<IconDef> icons;
  std::optional<VersionDef> version;
};

}  // namespace rescomp
