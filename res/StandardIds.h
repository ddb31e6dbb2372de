#pragma once

// Ids the window system gives meaning to: the standard buttons and commands, and the
// answers of a message box.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDC_STATIC = -1; // a control no code refers to
constexpr int ID_APP_EXIT = 57665;
