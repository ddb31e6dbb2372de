#pragma once

#include "platform/Dialog.h"
#include "store/UrlStore.h"

// Writes the list in memory over the list file. When another program changed that file
// since the store last read or wrote it, asks first whether to write over it: "はい" writes
// over the version asked about, and one changed again meanwhile is asked about again. False
// when the user answered "いいえ": the file is left as it is.
bool SaveListAsking(CDialog& owner, CUrlStore& store);
