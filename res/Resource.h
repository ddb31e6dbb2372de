/*
 * Gives the dialogs, their controls and the icons the numbers by which templates and code refer to
 * them. Control ids are grouped by dialog, and the number in each group's heading is that dialog's
 * id. A control id identifies a control only together with its dialog, since numbers may recur
 * between groups.
 */
#pragma once

#include "res/StandardIds.h"

// Dialog templates and the icons.
constexpr int IDR_MAINFRAME = 128;
constexpr int IDI_PAGE = 140; // a bookmark without its site's icon
// GetDialogTemplate returns the first template whose id matches, so two dialogs sharing a number
// would hide one of them.
constexpr int IDD_LAUNCHER_DIALOG = 102;
constexpr int IDD_ENTRY_DIALOG = 129;
constexpr int IDD_SETTINGS_DIALOG = 130;
constexpr int IDD_LIST_EDIT_DIALOG = 132;
constexpr int IDD_LIST_FIND_DIALOG = 133;
constexpr int IDD_FIRST_START_DIALOG = 134;

// Main window (102).
constexpr int IDC_TITLE_BOX = 1000;
constexpr int IDC_JUMP = 1001;
constexpr int IDC_ADD = 1002;
// IDC_ENTRY_TITLE is also 1003; the two stand in different templates, so they do not clash.
constexpr int IDC_DISPLAY = 1003;
constexpr int IDC_SETTINGS = 1014;
constexpr int IDC_HOME_PAGE = 1026;
constexpr int IDC_LIST_EDIT = 1027;
constexpr int IDC_COUNT = 1028;

// Entry dialog (129).
constexpr int IDC_ENTRY_TITLE = 1003;
constexpr int IDC_ENTRY_URL = 1004;
constexpr int IDC_WORK = 1039;
constexpr int IDC_ADD_AT_END = 1083;
// Belongs to a label with empty text that the entry template creates hidden.
constexpr int IDC_ADD_AT_END_FLAG = 1084;

// Settings dialog (130).
constexpr int IDC_BROWSER = 1012;
constexpr int IDC_BROWSE_BROWSER = 1019;
constexpr int IDC_BROWSE_DATA_FILE = 1055;
constexpr int IDC_DATA_FILE = 1081;
constexpr int IDC_NO_BROWSER = 1085;
constexpr int IDC_HOME_PAGE_URL = 1086;
constexpr int IDC_STAY_RESIDENT = 1093;
constexpr int IDC_SUMMON_KEY = 1094;
constexpr int IDC_LEARN = 1095;
constexpr int IDC_SUMMON_KEY_HELP = 1096;
constexpr int IDC_ICONS = 1097;
constexpr int IDC_SEARCH_BROWSERS = 1100;
constexpr int IDC_BROWSERS_PROBLEM = 1101;

// List editor (132).
constexpr int IDC_TITLE_LIST = 1029;
constexpr int IDC_UP = 1031;
constexpr int IDC_DOWN = 1032;
constexpr int IDC_DELETE = 1033;
constexpr int IDC_MODIFY = 1034;
constexpr int IDC_LIST_ADD = 1036;
constexpr int IDC_LIST_URL = 1037;
constexpr int IDC_LIST_COUNT = 1038;
constexpr int IDC_SAVE = 1040;
constexpr int IDC_MOVE_TEN = 1043;
constexpr int IDC_EXTERNAL_FILE = 1060;

// Find in the list editor (133).
constexpr int IDC_FIND_TEXT = 1090;
constexpr int IDC_FIND_STATUS = 1091;

// The browsers' bookmarks offered at the first start (134).
constexpr int IDC_PROFILES = 1092;
