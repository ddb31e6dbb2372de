#pragma once

class QFont;

// The font of a template's face (UTF-8), with the Japanese faces of Linux desktops after it.
QFont DialogFont(const char* face, int nPointSize);
