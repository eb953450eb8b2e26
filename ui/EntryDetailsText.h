// The details window's text for one entry: when it was modified, its
// attributes, checksum and method, whether it is encrypted, and whether it
// continues from or in another volume.
#pragma once

#include "CString.h"
#include "EntryDetails.h"
#include "RarEntry.h"

CString EntryDetailsText(const RarEntry& entry, const EntryDetails& details);
