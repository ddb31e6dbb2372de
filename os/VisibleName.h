#pragma once

#include "os/String.h"

#include <string>
#include <string_view>

// A name as a message or a terminal shows it, each character that could hide, move or start
// a line escaped as C writes it: "\n", "\t", "\x1B", "\u202E" for the control characters,
// the line and paragraph separators and the invisible format characters (the direction
// controls among them), "\xFF" for each byte that is no UTF-8, and "\\" for a backslash, so
// that an escape is never taken for the name's own text. Every other character is left as
// it is. A name that another program chose can then neither forge a line of the message,
// nor turn the text around it, nor send the terminal a command.
std::string VisibleName(std::string_view name);
// The same for a text in the system code page, such as a title.
CString VisibleText(const CString& text);
// A user's text as a message quotes it: escaped (VisibleText), its first 200 characters,
// then "…" when there are more. A box that laid out a whole 100 KB title took seconds to appear and
// spanned the screen.
CString QuoteInMessage(const CString& text);
