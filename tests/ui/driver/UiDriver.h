#pragma once

// Drives the real dialogs as a user would: every modal window that opens (dialog, message
// box, file chooser) is handed to the script's next step, which types, clicks and reads
// through Qt's input events. A window that no step expects fails the test and is closed.

#include "tests/TempFolder.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QApplication;

// The QApplication every driven window needs: the offscreen platform unless QT_QPA_PLATFORM
// names another, and the program's font and translations. One per process, made by main.
class UiApplication {
public:
    UiApplication(int& argc, char** argv);
    ~UiApplication();

private:
    std::unique_ptr<QApplication> m_pApplication;
};

class UiScript {
public:
    using Step = std::function<void(QWidget* window)>;

    // Adds a step; it runs on the next modal window that becomes active once the previous
    // step has run (a step that opens a nested window blocks; the next step then runs on
    // the nested window). A window still open after its step returned takes the next step.
    // A script that runs longer than 20 s fails and has its windows closed.
    UiScript& then(Step step);
    // The same for the next modal window of this caption: windows of others that become active
    // meanwhile (the one that opens it, still busy) are left alone.
    UiScript& thenOn(const QString& caption, Step step);

    // Runs body (which opens the first window, e.g. dlg.DoModal()); afterwards checks that
    // every step ran and that no window is left open.
    void run(const std::function<void()>& body);

private:
    std::vector<Step> m_steps;
    std::vector<QString> m_captions; // a step's window's caption; empty for any window
};

// For loops that open a window an unknown number of times, as benchmarks do: runs body,
// which opens a modal window (DoModal, a click that opens a dialog), and step on that window
// as soon as it is shown and settled. Windows that step opens are left to it. False when no
// window opened while body ran.
bool withWindow(const std::function<void()>& body, const UiScript::Step& step);

// Handles the events waiting now: what a change scheduled (layout, painting) is done.
void settle();

// Handles events until a widget that `which` picks has painted, or two seconds have passed:
// the moment its paint ended, or none. Benchmarks stop their clocks there.
std::optional<std::chrono::steady_clock::time_point>
settleUntilPainted(const std::function<bool(QWidget*)>& which);
// Pickers for it: the title box, or a field, with its own field; the search list's rows.
std::function<bool(QWidget*)> paintOf(QWidget* widget);
bool isSearchRows(QWidget* widget);

// The widget of control id nID in a dialog window (its objectName is the id in decimal).
QWidget* control(QWidget* window, int nID);
// A label without an id, found by its text.
QWidget* label(QWidget* window, const QString& text);

// Typing: ASCII as key presses, anything else as an input method would (a preedit string,
// then the commit string). The text goes to the widget, which gets the focus first.
void typeText(QWidget* widget, const QString& text);
// Only the preedit part: text being composed, not committed yet.
void composeText(QWidget* widget, const QString& preedit);
// A key to the widget, or to a window's focused control; a button the key presses (an access
// key such as Alt+Y) has been clicked when it returns.
void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void click(QWidget* widget); // a mouse click in its middle
void doubleClick(QWidget* widget);
void doubleClickItem(QWidget* list, int row);
void clickItem(QWidget* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void selectComboItem(QWidget* combo, int index);  // as the user picks it from the drop-down
void pressKeyInOpenList(QWidget* combo, int key); // the box's list opened by Alt+Down
// Pastes text from the clipboard at the field's cursor (Ctrl+V).
void pasteText(QWidget* edit, const QString& text);
// Selects all of a field's text and types text over it.
void replaceText(QWidget* edit, const QString& text);

// Reading what the user sees.
std::string textBytes(QWidget* widget); // textOf as UTF-8, to compare with stored bytes
QString textOf(QWidget* widget);        // line edit, combo's field, label, button text
bool showsWhole(QWidget* edit, const QString& text); // a line edit wide enough for text
bool isEnabled(QWidget* widget);
QString selectedText(QWidget* combo); // the selected part of a line edit or combo's field
int currentRow(QWidget* list);
QList<int> selectedRows(QWidget* list); // ascending
bool showsRow(QWidget* list, int row);  // the row is in the list's view, not scrolled away
QStringList items(QWidget* listOrCombo);
int rowCount(QWidget* listOrCombo); // without reading the items' texts

// The search list under a field: its rows (a list, for items, currentRow and clickItem, each
// row's text its title), or null while it is closed; the count under them; the marked parts of
// a row's title, and its URL.
// Handles events until the search list shows what was typed, painted: it is filled once the
// field has painted the keystroke. searchRows and searchCount wait for it, as a user sees them.
void settleSearchList();
QWidget* searchRows();
QString searchCount();
QStringList markedParts(QWidget* rows, int row);
QString rowUrl(QWidget* rows, int row);
// A row's title and URL as it paints them: cut in the middle where they are too wide for it.
QString shownTitle(QWidget* rows, int row);
QString shownUrl(QWidget* rows, int row);

// The share of its work a progress window's bar shows, from 0 to 1; -1 without a bar.
double progressShown(QWidget* window);
// Asks the window to paint itself again and tells whether it did within a second, as a
// window whose thread is busy cannot.
bool repaints(QWidget* window);

// Popup menus: the items' texts (a separator's is empty), and a click on the item of text.
QStringList menuItems(QWidget* menu);
void chooseMenuItem(QWidget* menu, const QString& text);
// The tray icon's menu, titled "QUIVERMARK", while the program has one (whether or not the
// desktop shows a tray); null when it has none. An item of it chosen, as the tray's menu
// chooses it: its action triggered, which returns once what it opened has closed.
QWidget* trayMenu();
void chooseTrayItem(const QString& text);

// Message boxes.
QString messageText(QWidget* box);
QString windowCaption(QWidget* window);
void answer(QWidget* box, int nID); // press IDOK, IDCANCEL, IDYES or IDNO

// File chooser: type the path into its name field and accept.
void chooseFile(QWidget* chooser, const QString& path);
// The folder a file chooser shows, as UTF-8.
std::string chooserFolder(QWidget* chooser);
