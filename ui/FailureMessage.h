// The words the user reads when loading, extracting or testing fails: which archive,
// what went wrong (from the module's result code and the entry it was at),
// then the wrapper's own error text as the detail.
#pragma once

#include "ArchiveFailure.h"
#include "CString.h"

// `archivePath` is the archive the operation worked on (empty: none loaded);
// `errorText` the wrapper's error text for that failure.
CString FailureMessage(const CString& archivePath, const ArchiveFailure& failure, const CString& errorText);

// What a Test Archive that found nothing wrong says.
CString TestedMessage(const CString& archivePath, int entries);
