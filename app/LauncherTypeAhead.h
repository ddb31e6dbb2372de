#pragma once

#include "os/String.h"

// What the user last typed into the title box, and the title box and the display field as
// type-ahead then left them. The edit update keeps it; the search list gives that box and
// field back when its highlight goes, and opens the row they showed. The program's own changes
// of the box (a refill, a quick add, a pick from the list) leave it, so that the next keystrokes
// are compared with what the user typed; only a refill that puts the box's text back, after
// another program changed the list, keeps that text as typed (ShowTypedAgain).
class CLauncherTypeAhead {
public:
    // The title box's text as the last edit update read it: as the user left it, never the
    // completion. Empty until the first one.
    const CString& PrevText() const { return m_strPrevText; }
    // The title box's text as type-ahead left it: the typed text, or the entry it completed to.
    const CString& Shown() const { return m_strShown; }
    // The completed part of Shown(), selected in the box; -1 for both when none was added.
    int SelStart() const { return IsCompleted() ? m_strPrevText.GetLength() : -1; }
    int SelEnd() const { return IsCompleted() ? m_strShown.GetLength() : -1; }
    const CString& Display() const { return m_strDisplay; }

    // typed has been read from the title box, which type-ahead left showing shown, and the
    // display field display.
    void Leave(const CString& typed, const CString& shown, const CString& display) {
        m_strPrevText = typed;
        m_strShown = shown;
        m_strDisplay = display;
    }

private:
    bool IsCompleted() const { return m_strShown != m_strPrevText; }

    CString m_strPrevText;
    CString m_strShown;
    CString m_strDisplay;
};
