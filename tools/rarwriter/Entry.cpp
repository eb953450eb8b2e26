/*
 * Builds entries by setting only the fields that differ from the struct's defaults, and derives
 * the attributes and the data CRC a header declares. The hard link and file copy factories start
 * from a symlink entry and then replace its type.
 */
#include "Entry.h"

#include "EntryDefaults.h"

namespace rarwriter {

Entry Entry::File(std::string name, std::string data) {
  Entry e;
  e.name = std::move(name);
  e.data = std::move(data);
  return e;
}

Entry Entry::Zeros(std::string name, uint64_t size) {
  Entry e;
  e.name = std::move(name);
  e.zeroSize = size;
  return e;
}

Entry Entry::Directory(std::string name) {
  Entry e;
  e.type = EntryType::Directory;
  e.name = std::move(name);
  return e;
}

Entry Entry::Symlink(std::string name, std::string target) {
  Entry e;
  e.type = EntryType::UnixSymlink;
  e.name = std::move(name);
  e.linkTarget = std::move(target);
  return e;
}

Entry Entry::HardLink(std::string name, std::string target) {
  Entry e = Symlink(std::move(name), std::move(target));
  e.type = EntryType::HardLink;
  return e;
}

Entry Entry::FileCopy(std::string name, std::string target, std::string content) {
  Entry e = Symlink(std::move(name), std::move(target));
  e.type = EntryType::FileCopy;
  e.data = std::move(content);
  return e;
}

bool IsLink(EntryType type) { return type != EntryType::File && type != EntryType::Directory; }

// Hard links and file copies count as plain files here, so on Unix both get 0100644, while a
// symlink gets 0120777.
uint32_t DefaultAttributes(EntryType type, Host host) {
  const bool symlink = type == EntryType::UnixSymlink || type == EntryType::WindowsSymlink ||
                       type == EntryType::Junction;
  if (host == Host::Windows) {
    if (type == EntryType::Directory) return 0x10;
    return symlink ? 0x420 : 0x20;  // archive (+ reparse point)
  }
  if (type == EntryType::Directory) return 040755;
  return symlink ? 0120777 : 0100644;
}

// The forced value is chosen before the damage is applied, so both settings combine: a forced CRC
// of 0 with badDataCrc set is declared as 0xA5A5A5A5.
uint32_t DeclaredCrc(const Forced& forced, uint32_t crc) {
  const uint32_t declared = forced.dataCrc.value_or(crc);
  return forced.badDataCrc ? BadCrc(declared) : declared;
}

}  // namespace rarwriter
