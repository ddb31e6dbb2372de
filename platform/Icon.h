#pragma once

#include "platform/Dialog.h"

class QIcon;

// The icon's pictures as a Qt icon; an empty icon for null.
QIcon ToQIcon(HICON hIcon);
