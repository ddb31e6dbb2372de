// URLs built to turn the opener against the user: options for the browser, shell syntax,
// quotes, spaces and control characters. Each is tried as a stored bookmark, as typed text and
// as the home page, with the stand-in browser and with the stand-in default handler.

#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/ListFile.h"
#include "tests/ui/SettingsFile.h"
#include "tests/ui/StandInOpeners.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <tuple>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

struct HostileUrl {
    const char* name;
    std::string url;
};

// A browser or handler would read these as options: refused wherever they come from.
const HostileUrl DASH_LEADING[] = {
    {"GpuLauncher", "--gpu-launcher=/tmp/x"},
    {"NewInstance", "-new-instance"},
    {"BlankThenDash", " -x"},
    {"TabThenDash", "\t--y"},
    {"EveryBlankThenDash", " \t\v\f--z"},
};

// The shell-syntax cases would leave "pwned" (or another file) in the test's folder, or the
// marker in /tmp, if a shell ever read them. Each ends with "/", so that typing it opens it
// unchanged.
const char MARKER[] = "/tmp/qm-hostile-launch-marker";
const HostileUrl OPENED[] = {
    {"CommandSubstitution", "http://h.example/$(touch pwned)/"},
    {"CommandSubstitutionInTmp", "http://h.example/$(touch /tmp/qm-hostile-launch-marker)/"},
    {"Backticks", "http://h.example/`touch pwned`/"},
    {"Semicolons", "http://h.example/;touch pwned;/"},
    {"Pipes", "http://h.example/|touch pwned|/"},
    {"Ands", "http://h.example/&&touch pwned&&/"},
    {"Redirection", "http://h.example/ > pwned /"},
    {"Glob", "http://h.example/* ?/"},
    {"SingleQuotes", "http://h.example/';touch pwned;'/"},
    {"DoubleQuotes", "http://h.example/\";touch pwned;\"/"},
    {"Backslashes", "http://h.example/\\\";touch pwned;\\n/"},
    {"SpacesThenOption", "http://h.example/a  b --new-instance /"},
    {"ControlCharacters", "http://h.example/\ttab\abell\x1b[31mescape/"},
    {"PercentEscapes", "http://h.example/%24%28touch%20pwned%29%0a/"},
};

// Stored first in every list: opened after a refusal, it shows that nothing else was started.
const char SENTINEL[] = "qmtest://good.example/";

enum class Opener { Browser, DefaultHandler };

using Param = std::tuple<HostileUrl, Opener>;

void PrintTo(const HostileUrl& hostile, std::ostream* os) {
    *os << hostile.name;
}

void PrintTo(Opener opener, std::ostream* os) {
    *os << (opener == Opener::Browser ? "browser" : "default handler");
}

std::string ParamName(const testing::TestParamInfo<Param>& info) {
    const auto& [hostile, opener] = info.param;
    return std::string(hostile.name) + (opener == Opener::Browser ? "_Browser" : "_Handler");
}

class HostileLaunch : public StandInOpeners, public testing::WithParamInterface<Param> {
protected:
    void SetUp() override {
        StandInOpeners::SetUp();
        registerHandler({"qmtest", "http"});
        fs::remove(MARKER);
    }
    std::string url() const { return std::get<0>(GetParam()).url; }
    bool usesBrowser() const { return std::get<1>(GetParam()) == Opener::Browser; }

    // The list (the sentinel, then the given entries) and the settings for the opener.
    void prepare(const Entries& entries, const std::string& homePage = "http://home.example/") {
        Entries list = {{"good", SENTINEL}};
        list.insert(list.end(), entries.begin(), entries.end());
        writeFile(cwd.file("url.qvl"), listFile(list));
        writeFile(cwd.file("url.ini"), settingsFile(usesBrowser() ? m_browser : "", homePage));
    }

    // open() is refused with message; then the sentinel is the only call recorded.
    void expectRefused(const std::function<void(QWidget*)>& open, const QString& message) {
        CLauncherDlg dlg;
        UiScript()
            .then([&](QWidget* w) {
                open(w);
                selectComboItem(control(w, IDC_TITLE_BOX), 0);
                click(control(w, IDC_JUMP));
                EXPECT_EQ(waitForCalls(1), Calls{{SENTINEL}});
                pressKey(w, Qt::Key_Escape);
            })
            .then([&](QWidget* box) {
                EXPECT_EQ(windowCaption(box), "メッセージ");
                EXPECT_EQ(messageText(box), message);
                answer(box, IDOK);
            })
            .run([&] { dlg.DoModal(); });
        expectNoShellRan();
    }

    // open() starts one call, with the URL as its one argument, byte for byte.
    void expectOpened(const std::function<void(QWidget*)>& open) { expectOpened(open, url()); }
    void expectOpened(const std::function<void(QWidget*)>& open, const std::string& argument) {
        CLauncherDlg dlg;
        UiScript()
            .then([&](QWidget* w) {
                open(w);
                EXPECT_EQ(waitForCalls(1), Calls{{argument}});
                pressKey(w, Qt::Key_Escape);
            })
            .run([&] { dlg.DoModal(); });
        expectNoShellRan();
    }

    void expectNoShellRan() const {
        EXPECT_FALSE(fs::exists(MARKER));
        std::set<std::string> names;
        for (const auto& file : fs::directory_iterator(cwd.path()))
            names.insert(file.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"browser.sh", "calls", "config", "data", "url.ini",
                                                "url.qvl"}));
    }
};

void Jump(QWidget* w, const std::string& text) {
    typeText(control(w, IDC_TITLE_BOX), QString::fromStdString(text));
    pressKey(control(w, IDC_TITLE_BOX), Qt::Key_Return);
}

void ClickHomePage(QWidget* w) {
    click(control(w, IDC_HOME_PAGE));
}

const QString DASH_REFUSAL = "このＵＲＬは「-」で始まっているため開けません。";

class RefusedUrl : public HostileLaunch {};

TEST_P(RefusedUrl, AsStoredBookmark) {
    prepare({{"hostile", url()}});
    expectRefused([](QWidget* w) { Jump(w, "hostile"); }, DASH_REFUSAL);
}

// Typed, such a text is no address, so it is looked up as a title.
TEST_P(RefusedUrl, AsTypedText) {
    prepare({});
    expectRefused([&](QWidget* w) { Jump(w, url()); }, "タイトルを正確に入力してください。");
}

TEST_P(RefusedUrl, AsHomePage) {
    prepare({}, url());
    expectRefused(ClickHomePage, DASH_REFUSAL);
}

INSTANTIATE_TEST_SUITE_P(HostileLaunch, RefusedUrl,
                         testing::Combine(testing::ValuesIn(DASH_LEADING),
                                          testing::Values(Opener::Browser, Opener::DefaultHandler)),
                         ParamName);

class OpenedUrl : public HostileLaunch {};

TEST_P(OpenedUrl, AsStoredBookmark) {
    prepare({{"hostile", url()}});
    expectOpened([](QWidget* w) { Jump(w, "hostile"); });
}

TEST_P(OpenedUrl, AsTypedAddress) {
    prepare({});
    expectOpened([&](QWidget* w) { Jump(w, url()); });
}

TEST_P(OpenedUrl, AsHomePage) {
    prepare({}, url());
    expectOpened(ClickHomePage);
}

INSTANTIATE_TEST_SUITE_P(HostileLaunch, OpenedUrl,
                         testing::Combine(testing::ValuesIn(OPENED),
                                          testing::Values(Opener::Browser, Opener::DefaultHandler)),
                         ParamName);

// No argument can hold a NUL byte, so the URL arrives cut there; what follows the NUL never
// becomes an argument of its own. A list holds no NUL; the settings' home page may.
const HostileUrl NUL_INSIDE[] = {
    {"OptionAfterNul", "http://h.example/a\0 --new-instance /"s},
};

class UrlWithNul : public HostileLaunch {};

TEST_P(UrlWithNul, ArrivesCutAtTheNul) {
    prepare({}, url());
    expectOpened(ClickHomePage, "http://h.example/a");
}

INSTANTIATE_TEST_SUITE_P(HostileLaunch, UrlWithNul,
                         testing::Combine(testing::ValuesIn(NUL_INSIDE),
                                          testing::Values(Opener::Browser, Opener::DefaultHandler)),
                         ParamName);

} // namespace
