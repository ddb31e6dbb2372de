/*
 * Holds the page symbol as rows of text in two sizes, gathered into one icon resource. The row
 * tables and the image list stay private to this file; other code reaches them through the spans
 * of kPageIcon.
 */
#include "res/IconResource.h"
#include "res/Resource.h"

// The page symbol: a sheet with its corner folded, shown for a bookmark whose site has no icon.
// Palette digits: 7 silver, 8 grey, f white.

namespace {

// 32 rows of 32 characters, two rows to a source line. The fold widens by one silver pixel a row,
// from "878" to "87777778", until a grey line closes it.
const char* const kRows32[] = {
    "................................", ".....88888888888888.............",
    ".....8ffffffffffff88............", ".....8ffffffffffff878...........",
    ".....8ffffffffffff8778..........", ".....8ffffffffffff87778.........",
    ".....8ffffffffffff877778........", ".....8ffffffffffff8777778.......",
    ".....8ffffffffffff87777778......", ".....8ffffffffffff888888888.....",
    ".....8ffffffffffffffffffff8.....", ".....8ffffffffffffffffffff8.....",
    ".....8ffffffffffffffffffff8.....", ".....8ffffffffffffffffffff8.....",
    ".....8ffffffffffffffffffff8.....", ".....8ffffffffffffffffffff8.....",
    ".....8ffffffffffffffffffff8.....", ".....8ffffffffffffffffffff8.....",
    ".....8ffffffffffffffffffff8.....", ".....8ffffffffffffffffffff8.....",
    ".....8ffffffffffffffffffff8.....", ".....8ffffffffffffffffffff8.....",
    ".....8ffffffffffffffffffff8.....", ".....8ffffffffffffffffffff8.....",
    ".....8ffffffffffffffffffff8.....", ".....8ffffffffffffffffffff8.....",
    ".....8ffffffffffffffffffff8.....", ".....8ffffffffffffffffffff8.....",
    ".....8ffffffffffffffffffff8.....", ".....8ffffffffffffffffffff8.....",
    ".....8888888888888888888888.....", "................................",
};

// Drawn separately, not halved: the sheet is 12 pixels wide here against 22 above, and fills the
// full height.
const char* const kRows16[] = {
    "..88888888......", "..8ffffff88.....", "..8ffffff878....", "..8ffffff8778...",
    "..8ffffff88888..", "..8ffffffffff8..", "..8ffffffffff8..", "..8ffffffffff8..",
    "..8ffffffffff8..", "..8ffffffffff8..", "..8ffffffffff8..", "..8ffffffffff8..",
    "..8ffffffffff8..", "..8ffffffffff8..", "..8ffffffffff8..", "..888888888888..",
};

// Each size is written by hand and must equal the row count, which the span takes from the array.
const IconImage kImages[] = {{32, kRows32}, {16, kRows16}};

} // namespace

// A const at namespace scope is otherwise visible only in its own file; extern lets others link to
// it.
extern const IconResource kPageIcon = {IDI_PAGE, kImages};
