#pragma once

#include "platform/Dialog.h"
#include "platform/Picture.h"

class QIcon;

// The icon's pictures as a Qt icon; an empty icon for null.
QIcon ToQIcon(HICON hIcon);
// A picture's files as a Qt icon, kept for the next time it is shown; hNone's pictures for null.
QIcon ToQIcon(const PicturePtr& picture, HICON hNone);
