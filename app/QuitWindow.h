#pragma once

#include <string>

// Ends the window that runs on the list of the folder (the current one when empty), as a
// command-line job, without a display: the window ends as its "終了" ends it, asking about
// quick adds no save could write. Returns once the window is gone, with the exit status:
// 0 when it ended or none ran, 1 when the user kept it or it could not be reached.
int QuitWindow(const std::string& folder);
