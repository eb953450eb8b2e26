// The properties window's text: what kind of archive it is, what it holds,
// and its comment.
#pragma once

#include "ArchiveProperties.h"
#include "CString.h"

CString PropertiesText(const CString& archiveName, const ArchiveProperties& properties);
