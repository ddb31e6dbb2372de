#pragma once

#include "app/CommandLine.h"

// The imports and the export the command line asks for, done without a window: each
// source's bookmarks are appended to the folder's list as the list editor would take them
// and the list saved, then the list is written to the export file. Prints what was done;
// returns the exit status: 0, or 1 with the reason on standard error.
int RunBookmarkJob(const CCommandLine& commandLine);
