#pragma once

#include "platform/Dialog.h"
#include "platform/Picture.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

// Bytes [m_nBegin, m_nEnd) of a row's text, marked as what the search found there.
struct CTextMark {
    std::size_t m_nBegin = 0;
    std::size_t m_nEnd = 0;
};

// A row of a search list: a line of text, and under it, smaller and greyed, a second line;
// before them, while the list shows pictures, the row's.
struct CSearchRow {
    CString m_strFirstLine;
    CString m_strSecondLine;
    std::vector<CTextMark> m_firstLineMarks;
    std::vector<CTextMark> m_secondLineMarks;
    PicturePtr m_pPicture; // null: the list's own
};

// Rows are asked for only as they come into view, row i counted from 0.
using SearchRowSource = std::function<CSearchRow(int i)>;

// A reader of the list finds the marked parts of a row's first line under this item data role,
// and its two lines as shown (cut to the row's width) under these.
constexpr int kMarkedTextsRole = 0x0101;
constexpr int kShownFirstLineRole = 0x0102;
constexpr int kShownSecondLineRole = 0x0103;

// A list of found items under a field: at least as wide as the field, wider up to the screen's
// edge where its rows need it. It never takes the keyboard focus from the field and never
// changes the field's text. While it is open it takes the field's Down, Up, Page Down, Page Up
// and Escape, and Shift+Delete while a row is highlighted, except while an input method
// composes there. It closes by itself when its window
// loses the focus and when the field's own drop-down list opens.
class CSearchList {
public:
    CSearchList();
    ~CSearchList();
    CSearchList(const CSearchList&) = delete;
    CSearchList& operator=(const CSearchList&) = delete;

    // The field (an edit, or a combo box's field) it opens under, for one run of its window.
    void Attach(CWnd& field);
    // Opens with these rows, or shows them in place of the ones it shows: nRows rows, row
    // nHighlight highlighted (-1: none), and a count under them. Up from the first row goes
    // back to none only when the rows came with none highlighted.
    void Show(int nRows, SearchRowSource rowAt, int nHighlight, const CString& count);
    // Rows show their pictures from the next Show on, hNone's for a row without one; none at
    // all for null.
    void ShowPictures(HICON hNone);
    // Asks again for the rows in view, whose pictures changed; nothing while it is closed.
    void ShowAgain();
    // Runs fill once the field has painted, so that it shows what a key changed before the
    // rows are looked for; keys typed meanwhile leave one fill, the latest. A key the list
    // takes runs the waiting fill first; Close drops it.
    void ShowSoon(std::function<void()> fill);
    // Runs a waiting fill now, as a key the list takes does.
    void RunWaitingFill();
    void Close();
    bool IsOpen() const;
    int GetHighlight() const; // -1 while none is, and while new rows wait to be shown

    // What the user did while it was open: moved the highlight (-1: back to none), clicked a
    // row (highlighted first), pressed Escape, which closed it, or Shift+Delete on the
    // highlighted row.
    void OnHighlight(std::function<void(int nRow)> fn);
    void OnChoose(std::function<void(int nRow)> fn);
    void OnEscape(std::function<void()> fn);
    void OnShiftDelete(std::function<void(int nRow)> fn);

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
