#pragma once

#include <span>

// A dialog template as data: the window and its controls, positions in dialog units.

// Marks a template's text for the catalogue; the window layer translates it as it builds
// the window.
#define N_(text) text

enum class ControlKind {
    Label,
    Edit,
    PushButton,
    CheckBox,
    ComboBox,
    ListBox,
    Icon,
    CheckListBox,
    GroupBox, // a frame with a caption around the controls after it that it covers
    KeyField, // takes a key press, shown as its name
};

// Control styles that change how a control is made.
enum ControlStyle : unsigned {
    CS_TABSTOP = 0x1,
    CS_DISABLED = 0x2,
    CS_HIDDEN = 0x4, // created without the visible style
    CS_READONLY = 0x8,
    CS_NOBORDER = 0x10,
    CS_DEFAULT = 0x20, // the dialog's default push button
    CS_RIGHT = 0x40,   // right-aligned text
    CS_NOTIFY = 0x80,  // a static that reports clicks
    CS_VSCROLL = 0x100,
    // How a control follows a resizable window as it grows: moved right or down with the
    // far edge, or made wider or taller with it.
    CS_MOVE_RIGHT = 0x200,
    CS_MOVE_DOWN = 0x400,
    CS_GROW_WIDTH = 0x800,
    CS_GROW_HEIGHT = 0x1000,
    CS_EXTENDEDSEL = 0x2000, // a list box of which several lines may be selected
};

// Window styles; every template has a caption and a close box.
enum DialogStyle : unsigned {
    DS_MINIMIZEBOX = 0x1,
    DS_APPWINDOW = 0x2, // a window of its own in the taskbar
    DS_RESIZABLE = 0x4, // the user may enlarge it; the template's size is the least
};

struct ControlTemplate {
    int nID;
    ControlKind kind;
    const char* text; // UTF-8; "&" before the access letter. An icon shows none: it names it
    int x, y, cx, cy;
    unsigned style = 0;
    int nIcon = 0; // the icon a static icon shows
    // What a screen reader calls a field that no static text comes before, or a control
    // whose text or picture does not say what it does.
    const char* accessibleName = nullptr; // UTF-8
    const char* toolTip = nullptr;        // UTF-8
};

struct DialogTemplate {
    int nID;
    const char* caption; // UTF-8
    int cx, cy;
    unsigned style;
    const char* fontFace;
    int nPointSize;
    std::span<const ControlTemplate> controls; // in tab order
};

// The template with this id; null when there is none.
const DialogTemplate* GetDialogTemplate(int nID);
