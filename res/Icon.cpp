/*
 * Holds the program's icon as text, one character a pixel, in two sizes, and hands it out by
 * number. FindIconResource returns a pointer to constant tables, so there is nothing to free and
 * the pointer stays valid while the program runs.
 */
#include "platform/IconResource.h"
#include "res/Resource.h"

// Icon 128: an arrow in a target. Palette digits: 0 black, 1 maroon, 9 red, c blue, f white.

namespace {

// 32 rows of 32 characters from top to bottom, two rows to a source line. A dot is no palette
// digit: it marks a pixel without a colour.
const char* const kRows32[] = {
    "...........................c....", "..........................c.c...",
    ".........................c.c.1..", "........................c.c.11..",
    ".......................c.c.11.c.", "........................c.11.c.c",
    ".........................11.c.c.", "........................11.c.c..",
    "........0000000000.....11.c.c...", "......00ffffffffff00..11...c....",
    ".....00ffffffffffff0011.........", "....0ffffff9999fffff11..........",
    "...00ffff99999999ff1100.........", "...0fff9999999999911ff0.........",
    "..0fff99999ffff99119fff0........", "..0fff999fffffff1199fff0........",
    ".0fff999fffffff11f999fff0.......", ".0fff999fff99911ff999fff0.......",
    ".0fff999ff999019ff999fff0.......", ".0fff999ff990099ff999fff0.......",
    ".0fff999ff991999ff999fff0.......", ".0fff999fff9999fff999fff0.......",
    ".0fff999ffffffffff999fff0.......", "..0fff999ffffffff999fff0........",
    "..0fff99999ffff99999fff0........", "...0fff999999999999fff0.........",
    "...00ffff99999999ffff00.........", "....0ffffff9999ffffff0..........",
    ".....00ffffffffffff00...........", "......00ffffffffff00............",
    "........0000000000..............", "................................",
};

// 16 rows of 16, four to a source line. This is a separate drawing, not the large one scaled: the
// red ring touches the black rim, without the white band between them.
const char* const kRows16[] = {
    ".............c..", "............c.1.", "...........c.1.c", "............1.c.",
    "....00000..1.c..", "..009999901.....", ".00999999100....", ".099ffff1990....",
    "009fff91ff900...", "099ff919ff990...", "099ff909ff990...", "009fff9fff900...",
    ".099fffff990....", ".00999999900....", "..009999900.....", "....00000.......",
};

// Each number is both the count of rows and their length, so a changed drawing must keep the two
// equal.
const IconImage kImages[] = {{32, kRows32}, {16, kRows16}};
const IconResource kMainIcon = {IDR_MAINFRAME, kImages};

} // namespace

// There is one icon, so a number other than IDR_MAINFRAME gives null.
const IconResource* FindIconResource(int nID) {
    return nID == kMainIcon.nID ? &kMainIcon : nullptr;
}
