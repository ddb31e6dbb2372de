/*
 * Turns a key written in Qt's portable text into an X keysym with modifier flags, and writes it
 * out again for the desktop's key bindings. FromText parses with QKeySequence, maps the key
 * through KeysymOf and refuses a chord that NameOf cannot name. The two writers append NameOf's
 * result unchecked and rely on that refusal.
 */
#include "platform/KeyChord.h"
#include "os/Translate.h"

#include <QKeySequence>
#include <QString>

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <utility>

namespace {

// Qt's keys that are no character, and their X keysyms (X11's keysymdef.h and XF86keysym.h):
// those the settings' key field takes.
constexpr std::array<std::pair<int, std::uint32_t>, 42> kNamedKeys{{
    {Qt::Key_Escape, 0xff1b},
    {Qt::Key_Tab, 0xff09},
    {Qt::Key_Backspace, 0xff08},
    {Qt::Key_Return, 0xff0d},
    {Qt::Key_Enter, 0xff8d},
    {Qt::Key_Insert, 0xff63},
    {Qt::Key_Delete, 0xffff},
    {Qt::Key_Pause, 0xff13},
    {Qt::Key_Print, 0xff61},
    {Qt::Key_ScrollLock, 0xff14},
    {Qt::Key_Home, 0xff50},
    {Qt::Key_End, 0xff57},
    {Qt::Key_Left, 0xff51},
    {Qt::Key_Up, 0xff52},
    {Qt::Key_Right, 0xff53},
    {Qt::Key_Down, 0xff54},
    {Qt::Key_PageUp, 0xff55},
    {Qt::Key_PageDown, 0xff56},
    {Qt::Key_Menu, 0xff67},
    {Qt::Key_Henkan, 0xff23},
    {Qt::Key_Muhenkan, 0xff22},
    {Qt::Key_Hiragana_Katakana, 0xff27},
    {Qt::Key_Zenkaku_Hankaku, 0xff2a},
    {Qt::Key_Eisu_toggle, 0xff30},
    {Qt::Key_Back, 0x1008ff26},
    {Qt::Key_Forward, 0x1008ff27},
    {Qt::Key_Stop, 0x1008ff28},
    {Qt::Key_Refresh, 0x1008ff29},
    {Qt::Key_VolumeDown, 0x1008ff11},
    {Qt::Key_VolumeMute, 0x1008ff12},
    {Qt::Key_VolumeUp, 0x1008ff13},
    {Qt::Key_MediaPlay, 0x1008ff14},
    {Qt::Key_MediaStop, 0x1008ff15},
    {Qt::Key_MediaPrevious, 0x1008ff16},
    {Qt::Key_MediaNext, 0x1008ff17},
    {Qt::Key_HomePage, 0x1008ff18},
    {Qt::Key_LaunchMail, 0x1008ff19},
    {Qt::Key_Search, 0x1008ff1b},
    {Qt::Key_Calculator, 0x1008ff1d},
    {Qt::Key_Favorites, 0x1008ff30},
    {Qt::Key_Launch0, 0x1008ff40},
    {Qt::Key_Launch1, 0x1008ff41},
}};
// The F keys have consecutive keysyms, so they need no table rows: F5 is 0xffbe + 4 = 0xffc2.
constexpr std::uint32_t kKeysymF1 = 0xffbe;

// The keysym of one of Qt's keys; 0 for one the table does not know. A printable ASCII
// character's keysym is its code, a letter's its small letter's.
std::uint32_t KeysymOf(int key) {
    // Comes before the ASCII range, which contains A to Z as well and would return the capital's
    // code: Key_K is 0x4b, its keysym 0x6b.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<std::uint32_t>(key - Qt::Key_A + 'a');
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return static_cast<std::uint32_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return kKeysymF1 + static_cast<std::uint32_t>(key - Qt::Key_F1);
    for (const auto& [named, keysym] : kNamedKeys) {
        if (named == key)
            return keysym;
    }
    return 0;
}

std::string NameOf(std::uint32_t keysym) {
    char name[64];
    // A negative length means xkbcommon knows no such keysym; it becomes an empty string, which
    // FromText refuses.
    const int nLength = xkb_keysym_get_name(keysym, name, sizeof name);
    return nLength > 0 ? std::string(name, static_cast<std::size_t>(nLength)) : std::string();
}

} // namespace

std::optional<CKeyChord> CKeyChord::FromText(std::string_view text, std::string& problem) {
    const QString portable = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QKeySequence sequence = QKeySequence::fromString(portable, QKeySequence::PortableText);
    const std::string shown(text);
    // An empty text has a count of 0 and "Ctrl+K, Ctrl+L" one of 2. The count is tested first, so
    // sequence[0] is read only when it exists.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) {
        problem = Format(Tr("「%s」はキーとして読めません。「Ctrl+Alt+K」のように、修飾キーとキー"
                            "を「+」でつないで書いてください。"),
                         shown.c_str());
        return std::nullopt;
    }
    const QKeyCombination combination = sequence[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    CKeyChord chord;
    chord.keysym = KeysymOf(combination.key());
    chord.bCtrl = modifiers.testFlag(Qt::ControlModifier);
    chord.bAlt = modifiers.testFlag(Qt::AltModifier);
    chord.bShift = modifiers.testFlag(Qt::ShiftModifier);
    chord.bMeta = modifiers.testFlag(Qt::MetaModifier);
    // Written back from the parsed sequence, not copied from the input, so "ctrl+alt+k" is stored
    // as "Ctrl+Alt+K".
    chord.text = sequence.toString(QKeySequence::PortableText).toStdString();
    const Qt::KeyboardModifiers kKnown =
        Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;
    // Keysym 0 needs its own test, as xkbcommon names it NoSymbol rather than failing. Another
    // modifier, such as the keypad's, has no flag in the chord and would be lost without notice.
    if (chord.keysym == 0 || (modifiers & ~kKnown) || NameOf(chord.keysym).empty()) {
        problem = Format(Tr("「%s」は呼び出しキーに使えません。"), chord.text.c_str());
        return std::nullopt;
    }
    // Character keysyms end at '~', 0x7e, while those of the table and the F keys start far above,
    // at 0xff08. So K and Shift+K are refused here, while F5 and Ctrl+K pass.
    const bool bTypesCharacter = chord.keysym <= Qt::Key_AsciiTilde;
    if (bTypesCharacter && !chord.bCtrl && !chord.bAlt && !chord.bMeta) {
        problem = Format(Tr("「%s」は文字を入力するキーなので、呼び出しキーにするには Ctrl、"
                            "Alt または Meta と組み合わせてください。"),
                         chord.text.c_str());
        return std::nullopt;
    }
    return chord;
}

std::string CKeyChord::PortalTrigger() const {
    std::string trigger;
    // The flags are read in a fixed order, whatever the order in the text: Meta+Ctrl+F5 gives
    // CTRL+LOGO+F5.
    for (const auto& [bHeld, name] :
         {std::pair{bCtrl, "CTRL+"}, {bAlt, "ALT+"}, {bShift, "SHIFT+"}, {bMeta, "LOGO+"}}) {
        if (bHeld)
            trigger += name;
    }
    return trigger + NameOf(keysym);
}

std::string CKeyChord::GnomeAccelerator() const {
    std::string accelerator;
    // Same order as in PortalTrigger, but the brackets separate the modifiers, so no plus sign is
    // needed.
    for (const auto& [bHeld, name] : {std::pair{bCtrl, "<Control>"},
                                      {bAlt, "<Alt>"},
                                      {bShift, "<Shift>"},
                                      {bMeta, "<Super>"}}) {
        if (bHeld)
            accelerator += name;
    }
    return accelerator + NameOf(keysym);
}
