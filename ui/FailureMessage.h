// The words the user reads when loading, extracting or testing fails, or a
// listing stops short: which archive, what went wrong (from the module's
// result code and the entry it was at), and the wrapper's own error text
// where it tells more than that (which part of the module is missing).
#pragma once

#include "ArchiveFailure.h"
#include "CString.h"

// `archivePath` is the archive the operation worked on (empty: none loaded);
// `errorText` the wrapper's error text for that failure.
CString FailureMessage(const CString& archivePath, const ArchiveFailure& failure, const CString& errorText);

// What a Test Archive that found nothing wrong says.
CString TestedMessage(const CString& archivePath, int entries);

// What a Load that stood has to say about where its listing ended; empty
// when it reached the archive's end.
CString ListingMessage(const CString& archivePath, const ListingEnd& end);

// Extract All before any archive was loaded.
CString NothingLoadedMessage();

// A failure the user brought about and needs no box for (a cancelled password prompt).
bool IsUsersOwnRefusal(const ArchiveFailure& failure);
