#pragma once

// The busy cursor. An end without a begin only restores the normal cursor.
void BeginWaitCursor();
void EndWaitCursor();
