#pragma once

#include "platform/Wnd.h"

#include <memory>

// Menu item and popup flags.
constexpr unsigned MF_STRING = 0x0;
constexpr unsigned MF_SEPARATOR = 0x800;
constexpr unsigned TPM_LEFTALIGN = 0x0;
constexpr unsigned TPM_TOPALIGN = 0x0;
constexpr unsigned TPM_RETURNCMD = 0x100;

// A popup menu of commands. Texts mark their access key with "&" ("&&" is an ampersand).
class CMenu {
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    bool CreatePopupMenu();
    bool AppendMenu(unsigned nFlags, unsigned nIDNewItem = 0, const CString& text = CString());
    // Shows the menu with its top-left corner at the screen point (x, y) over pWnd and
    // follows it until the user chooses an item or dismisses it. Only with TPM_RETURNCMD:
    // returns the chosen item's id, 0 when none was chosen.
    int TrackPopupMenu(unsigned nFlags, int x, int y, CWnd* pWnd);

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
