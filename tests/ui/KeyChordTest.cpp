#include "platform/KeyChord.h"

#include <gtest/gtest.h>

namespace {

struct ChordCase {
    const char* text;
    const char* shown;       // as the settings file gets it back; the problem's words when none
    const char* trigger;     // the portal's; null when the text is refused
    const char* accelerator; // GNOME's
};

void PrintTo(const ChordCase& c, std::ostream* os) {
    *os << c.text;
}

class KeyChordText : public testing::TestWithParam<ChordCase> {};

TEST_P(KeyChordText, NamesTheKeyToEachDesktopOrSaysWhyNot) {
    const ChordCase& c = GetParam();
    std::string problem;
    const std::optional<CKeyChord> chord = CKeyChord::FromText(c.text, problem);
    if (!c.trigger) {
        ASSERT_FALSE(chord);
        EXPECT_NE(problem.find(c.shown), std::string::npos) << problem;
        return;
    }
    ASSERT_TRUE(chord) << problem;
    EXPECT_EQ(chord->text, c.shown);
    EXPECT_EQ(chord->PortalTrigger(), c.trigger);
    EXPECT_EQ(chord->GnomeAccelerator(), c.accelerator);
}

INSTANTIATE_TEST_SUITE_P(
    KeyChord, KeyChordText,
    testing::Values(
        ChordCase{"Ctrl+Alt+K", "Ctrl+Alt+K", "CTRL+ALT+k", "<Control><Alt>k"},
        ChordCase{"ctrl+alt+k", "Ctrl+Alt+K", "CTRL+ALT+k", "<Control><Alt>k"},
        ChordCase{"Shift+Meta+F12", "Meta+Shift+F12", "SHIFT+LOGO+F12", "<Shift><Super>F12"},
        // A key that types nothing may stand alone; Japanese keyboards' own keys have names.
        ChordCase{"F9", "F9", "F9", "F9"},
        ChordCase{"Muhenkan", "Muhenkan", "Muhenkan", "Muhenkan"},
        ChordCase{"Media Play", "Media Play", "XF86AudioPlay", "XF86AudioPlay"},
        ChordCase{"Ctrl+,", "Ctrl+,", "CTRL+comma", "<Control>comma"},
        ChordCase{"Alt+Space", "Alt+Space", "ALT+space", "<Alt>space"},
        ChordCase{"Ctrl+Alt+Del", "Ctrl+Alt+Del", "CTRL+ALT+Delete", "<Control><Alt>Delete"},
        // Refused: what names no key, or more than one, and a character's key without Ctrl,
        // Alt or Meta, which no other program would get typed any more.
        ChordCase{"", "キーとして読めません", nullptr, nullptr},
        ChordCase{"Ctrl+Alt+Nonsense", "キーとして読めません", nullptr, nullptr},
        ChordCase{"Ctrl+K, Ctrl+L", "キーとして読めません", nullptr, nullptr},
        ChordCase{"Ctrl+Alt+Hangul", "呼び出しキーに使えません", nullptr, nullptr},
        ChordCase{"K", "文字を入力するキー", nullptr, nullptr},
        ChordCase{"Shift+K", "文字を入力するキー", nullptr, nullptr}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

} // namespace
