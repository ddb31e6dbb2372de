#pragma once

#include "os/String.h"
#include "platform/Picture.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

class QWidget;

// A rectangle in pixels: left and top inside, right and bottom just outside.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// How ShowWindow shows a window.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;

// A window or control the program talks to by id; a thin handle on a Qt widget.
class CWnd {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd() = default;

    void EnableWindow(bool bEnable = true);
    bool IsWindowVisible() const;
    void SetWindowText(const CString& text);
    CString GetWindowText() const;
    void SetToolTip(const CString& text); // plain text, shown while the pointer rests on it
    void SetFocus();
    void GetWindowRect(CRect* pRect) const; // on the screen
    // Shows the window in front of others, with the dialog open over it, if any, on top. A
    // Wayland desktop lets it come to the front with the activation token it gave for the
    // request (xdg-activation), if any.
    void SetForegroundWindow(const std::string& activationToken = {});
    // The window is the desktop's active one, or the dialog open over it is.
    bool IsActiveWindow() const;
    virtual void ShowWindow(int nCmdShow); // SW_SHOW, SW_MINIMIZE

    // For the platform layer: the widget behind the handle (none until bound).
    QWidget* GetWidget() const { return m_pWidget; }
    void Attach(QWidget* pWidget) { m_pWidget = pWidget; }

protected:
    QWidget* m_pWidget = nullptr;
};

// Texts handed over one by one, for filling a box, or for a box that shows its owner's texts:
// textAt(i) for i from 0 to nCount - 1.
using TextSource = std::function<std::string_view(int i)>;

// Push button or check box.
class CButton : public CWnd {
public:
    int GetCheck() const; // 1 ticked, 0 not
    void SetCheck(int nCheck);
};

// Editable drop-down box. Indices count from 0; -1 is none or the end.
class CComboBox : public CWnd {
public:
    int GetCount() const;
    int GetCurSel() const;
    void SetCurSel(int nIndex);
    void GetLBText(int nIndex, CString& text) const;
    int InsertString(int nIndex, const CString& text); // never sorts; returns the index
    void ResetContent();                               // also empties the edit field
    void SetEditSel(int nStartChar, int nEndChar);     // byte positions of the field's text
    void SetMinVisible(int nCount); // rows the open list shows, where the screen has room
    // The owner's texts as the items, as CListBox::SetCount gives them: item i read as
    // textAt(i) whenever Qt asks, and no text kept. The field keeps its text and nothing is
    // selected. textAt answers every i below nCount until the owner, after a change to its
    // texts, gives them to the box again.
    void SetCount(int nCount, TextSource textAt);
    // Item i's picture before its text in the open list, read as pictureAt(i) while it shows,
    // the icon hNone's for an item without one; no pictures for an empty source.
    void SetPictures(PictureSource pictureAt, const struct IconResource* hNone);
};

// List box; several lines may be selected when its template says so. Indices count from 0;
// -1 is none or the end. A selection made here raises no LBN_SELCHANGE, and Shift with a
// click or a key extends it from its first line.
class CListBox : public CWnd {
public:
    int GetCount() const;
    int GetCurSel() const;                // the selected line; -1 when none is, or several are
    void SetCurSel(int nIndex);           // that line alone; none for -1
    std::vector<int> GetSelItems() const; // ascending
    void SetSelItems(std::span<const int> lines); // those alone (ascending), the first shown
    void GetText(int nIndex, CString& text) const;
    void SetText(int nIndex,
                 const CString& text); // the line stays where it is, as selected as it was
    int InsertString(int nIndex, const CString& text);
    int DeleteString(int nIndex); // returns the count left
    void ResetContent();
    // As a list box without data of its own: nCount lines, line i read as textAt(i) whenever
    // the box shows it, and no text kept. The owner tells the box of every change to those
    // texts before the box may show them again: lines changed, inserted, or deleted
    // (DeleteString). The box takes no texts of its own from then on.
    void SetCount(int nCount, TextSource textAt);
    void LinesChanged(int nFirst, int nLast); // their texts are read again
    void LinesInserted(int nIndex, int nCount);
    void DeleteLines(int nIndex, int nCount); // as DeleteString of each
    // Line i's picture before its text, as CComboBox::SetPictures gives them.
    void SetPictures(PictureSource pictureAt, const struct IconResource* hNone);
};

// A list whose lines each carry a tick, which Space or a click on it turns on or off.
// Indices count from 0.
class CCheckListBox : public CWnd {
public:
    int GetCount() const;
    int AddString(const CString& text); // at the end; returns its index
    int GetCheck(int nIndex) const;     // 1 ticked, 0 not
    void SetCheck(int nIndex, int nCheck);
    void Enable(int nIndex, bool bEnabled = true); // a line disabled cannot be ticked
};
