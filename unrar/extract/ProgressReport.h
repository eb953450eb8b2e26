// The caller's progress callback as the extract side uses it: one report
// says which entry is being produced and how much of it is done; the
// caller's answer may be "stop". Without a callback every report goes on.
#pragma once

#include <cstdint>
#include <string>

#include "RarLibrary.h"

namespace unrar {

class ProgressReport {
public:
  ProgressReport() = default;
  ProgressReport(RARCallbackFn callback, void* userData) : callback_(callback), userData_(userData) {}

  bool Wanted() const { return callback_ != nullptr; }
  // RAR_SUCCESS to go on, RAR_CANCELLED when the caller asked to stop.
  int Report(const std::string& entryName, uint64_t done, uint64_t size) const;
  // Work done ahead of the caller (RAR_MSG_AHEAD); nothing is asked.
  void ReportAhead(uint64_t bytes, unsigned entries) const;

private:
  RARCallbackFn callback_ = nullptr;
  void* userData_ = nullptr;
};

}  // namespace unrar
