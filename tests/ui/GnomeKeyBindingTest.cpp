// A summon key chosen where the desktop keeps its keys to itself, as GNOME does: the settings
// say so, and GNOME's key binding is offered, asked first, and written with gsettings to a file
// of the test's own (GSETTINGS_BACKEND=keyfile).

#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ListFile.h"
#include "tests/external/ScopedVariable.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kTheirs = "custom-keybindings=['/org/gnome/settings-daemon/plugins/"
                                "media-keys/custom-keybindings/custom0/']\n";
constexpr const char* kBoth = "custom-keybindings=['/org/gnome/settings-daemon/plugins/media-keys/"
                              "custom-keybindings/custom0/', '/org/gnome/settings-daemon/"
                              "plugins/media-keys/custom-keybindings/quivermark/']\n";

struct OfferCase {
    const char* name;
    const char* desktop;
    const char* bindingsBefore; // GNOME's list of custom key bindings
    int nAnswer;                // to the offer; 0 when none is expected
    const char* bindingsList;   // as the file then holds it; null when nothing is written
};

void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name;
}

class GnomeKeyBinding : public testing::TestWithParam<OfferCase> {
protected:
    void SetUp() override {
        if (std::system("gsettings list-keys org.gnome.settings-daemon.plugins.media-keys "
                        ">/dev/null 2>&1") != 0)
            GTEST_SKIP() << "needs gsettings and GNOME's key binding settings (Debian packages "
                            "libglib2.0-bin, gnome-settings-daemon-common)";
        writeFile(cwd.file("url.qvl"), listFile({}));
        fs::create_directories(keyfile().parent_path());
        writeFile(keyfile(),
                  std::string("[org/gnome/settings-daemon/plugins/media-keys]\n") + kTheirs);
    }
    fs::path keyfile() const { return cwd.file("config/glib-2.0/settings/keyfile"); }

    TempCwd cwd;
    ScopedVariable config{"XDG_CONFIG_HOME", cwd.file("config").c_str()};
    ScopedVariable backend{"GSETTINGS_BACKEND", "keyfile"};
};

// The settings say where the key is bound and how; on GNOME, OK asks whether to add the binding,
// which runs a start on this window's folder. No writes nothing; elsewhere nothing is asked.
TEST_P(GnomeKeyBinding, TheSettingsSayHowAndGnomesBindingIsOfferedAskedFirst) {
    const OfferCase& c = GetParam();
    const ScopedVariable desktop("XDG_CURRENT_DESKTOP", c.desktop);
    const std::string before = readFile(keyfile());
    CLauncherDlg dlg;
    UiScript script;
    script
        .then([](QWidget* w) {
            click(control(w, IDC_SETTINGS));
            pressKey(w, Qt::Key_Escape);
        })
        .then([&](QWidget* settings) {
            QWidget* help = control(settings, IDC_SUMMON_KEY_HELP);
            EXPECT_EQ(textOf(help), "デスクトップで設定");
            EXPECT_NE(help->toolTip().indexOf("--data-dir=" +
                                              QString::fromStdString(cwd.path().string())),
                      -1)
                << help->toolTip().toStdString();
            pressKey(control(settings, IDC_SUMMON_KEY), Qt::Key_K,
                     Qt::ControlModifier | Qt::AltModifier);
            click(control(settings, IDOK));
        });
    if (c.nAnswer)
        script.thenOn("確認", [&](QWidget* box) {
            EXPECT_NE(messageText(box).indexOf("GNOME"), -1);
            EXPECT_NE(messageText(box).indexOf("Ctrl+Alt+K"), -1);
            answer(box, c.nAnswer);
        });
    script.run([&] { dlg.DoModal(); });

    const std::string after = readFile(keyfile());
    if (!c.bindingsList) {
        EXPECT_EQ(after, before);
        return;
    }
    EXPECT_NE(after.find(c.bindingsList), std::string::npos) << after;
    const std::string ours = after.substr(after.find("custom-keybindings/quivermark]\n"));
    EXPECT_NE(ours.find("binding='<Control><Alt>k'\n"), std::string::npos) << after;
    EXPECT_NE(after.find("name='QUIVERMARK'"), std::string::npos) << after;
    EXPECT_NE(after.find("--data-dir=" + cwd.path().string() + "'\n"), std::string::npos) << after;
}

INSTANTIATE_TEST_SUITE_P(
    Offer, GnomeKeyBinding,
    testing::Values(OfferCase{"YesAddsItBesideTheUsersOwn", "ubuntu:GNOME", kTheirs, IDYES, kBoth},
                    // A key chosen again changes the binding in place.
                    OfferCase{"YesAgainKeepsOneEntry", "GNOME", kBoth, IDYES, kBoth},
                    OfferCase{"NoWritesNothing", "GNOME", kTheirs, IDNO, nullptr},
                    OfferCase{"AnotherDesktopIsNotAsked", "sway", kTheirs, 0, nullptr}),
    [](const auto& info) { return info.param.name; });

} // namespace
