#pragma once

#include "external/BookmarkImport.h"
#include "instance/HandOverLink.h"
#include "os/FileStatus.h"

#include <optional>

// What a command-line job and the window on its list say over the hand-over: the job's
// bookmarks for the list of a folder, and the window's counts or refusal.

// The bookmarks' texts move into the request.
CHandOverMessage ImportRequest(const CFileIdentity& folder, CBookmarks bookmarks);
// The folder whose list an import request is for; none when the message is no import
// request. Its bookmarks are read apart, as they may be many, each text as a bookmark file's
// in UTF-8.
std::optional<CFileIdentity> ImportFolderOf(const CHandOverMessage& message);
CBookmarks ImportedBookmarks(const CHandOverMessage& request);

CHandOverMessage CountsReply(const CImportCounts& counts);
CHandOverMessage RefusalReply(const CString& why);
// The counts the window replied; raises CExternalError with its refusal, or when the reply is
// neither.
CImportCounts ReadImportReply(const CHandOverMessage& reply);
