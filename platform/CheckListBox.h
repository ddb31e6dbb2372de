#pragma once

class QListWidget;

// A check list box's view: one line current at most, each line a tick and its text.
QListWidget* NewCheckListView();
