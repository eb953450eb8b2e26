// Copies an entry into the module's published header records.
#pragma once

#include "EntryHeader.h"
#include "RarLibrary.h"

namespace unrar {

unsigned EntryFlags(const EntryHeader& entry);
void FillRecord(const EntryHeader& entry, RARHeaderDataEx& record);
void FillRecord(const EntryHeader& entry, RARHeaderData& record);

}  // namespace unrar
