#pragma once

#include "platform/Dialog.h"
#include "store/UrlStore.h"

// Before the list in memory is written over the list file: when another program changed
// that file since the store last read or wrote it, asks whether to write over it. True when
// the file is unchanged or the user answered "はい"; false leaves the file as it is.
bool MayWriteOverList(CDialog& owner, const CUrlStore& store);
