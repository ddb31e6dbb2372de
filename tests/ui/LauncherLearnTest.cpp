// What the search list learns: the bookmarks opened before for what is typed come first, by how
// often and how lately they were opened, after type-ahead's answer.

#include "app/LauncherDlg.h"
#include "learn/LearnedChoices.h"
#include "res/Resource.h"
#include "tests/ListFile.h"
#include "tests/external/ScopedVariable.h"
#include "tests/ui/SettingsFile.h"
#include "tests/ui/StandInOpeners.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kDay = 86'400;
constexpr std::int64_t kStart = 1'700'000'000;

// "g" finds them all in list order: each title begins with it.
const Entries ENTRIES = {
    {"Gmail", "https://mail.example/"},       {"GitHub", "https://github.example/"},
    {"Google Maps", "https://maps.example/"}, {"Go blog", "https://go.example/"},
    {"Garden", "https://garden.example/"},
};
const QStringList IN_LIST_ORDER = {"Gmail", "GitHub", "Google Maps", "Go blog", "Garden"};

// A bookmark opened from the search list: the text typed into the emptied box, the row with
// that title highlighted, Enter.
struct Pick {
    QString typed;
    QString title;
    double day = 0;
};

void pick(QWidget* w, const Pick& p) {
    QWidget* box = control(w, IDC_TITLE_BOX);
    replaceText(box, {});
    typeText(box, p.typed);
    const int row = items(searchRows()).indexOf(p.title);
    ASSERT_GE(row, 0) << p.title.toStdString();
    while (currentRow(searchRows()) < row)
        pressKey(box, Qt::Key_Down);
    pressKey(box, Qt::Key_Return);
    EXPECT_EQ(searchRows(), nullptr);
}

// The search list's rows for typed, typed into the emptied box.
QStringList rowsFor(QWidget* w, const QString& typed) {
    QWidget* box = control(w, IDC_TITLE_BOX);
    replaceText(box, {});
    typeText(box, typed);
    return searchRows() ? items(searchRows()) : QStringList();
}

// Whether holds() comes true within ten seconds.
bool waitUntil(const std::function<bool()>& holds) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::chrono::steady_clock::now() < until; QThread::msleep(10)) {
        if (holds())
            return true;
    }
    return holds();
}

bool isTicked(QWidget* checkBox) {
    return qobject_cast<QAbstractButton*>(checkBox)->isChecked();
}

// The main window over ENTRIES with the stand-in browser, its days counted by the test.
class Learning : public StandInOpeners {
protected:
    void SetUp() override {
        StandInOpeners::SetUp();
        writeFile(cwd.file("url.qvl"), listFile(ENTRIES));
        writeFile(cwd.file("url.ini"), settingsFile(m_browser, "http://home/"));
    }

    // A window on the list, step run on it, then 終了; the windows step opens get the steps
    // after it.
    void runWindow(const std::function<void(QWidget*)>& step,
                   const std::vector<UiScript::Step>& after = {}) {
        CLauncherDlg dlg;
        dlg.m_clock = [this] { return m_now; };
        UiScript script;
        script.then([&](QWidget* w) {
            step(w);
            click(control(w, ID_APP_EXIT));
        });
        for (const UiScript::Step& next : after)
            script.then(next);
        script.run([&] { dlg.DoModal(); });
    }
    void setDay(double day) { m_now = kStart + static_cast<std::int64_t>(day * kDay); }

    // Whether a choices file names this list.
    bool choicesKept() const {
        const fs::path folder = CLearnedChoices::Folder();
        if (!fs::exists(folder))
            return false;
        for (const auto& file : fs::directory_iterator(folder)) {
            if (readFile(file.path()).find(cwd.file("url.qvl").string()) != std::string::npos)
                return true;
        }
        return false;
    }

    std::int64_t m_now = kStart;
};

struct OrderCase {
    const char* name;
    std::vector<Pick> picks;
    double seen; // the day of the look, in a window started afresh
    QString typed;
    QStringList rows;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class Order : public Learning, public testing::WithParamInterface<OrderCase> {};

// Learned in one window, shown in the next: the first row is highlighted, and its URL shown.
TEST_P(Order, OpenedBeforeComesFirst) {
    runWindow([&](QWidget* w) {
        for (const Pick& p : GetParam().picks) {
            setDay(p.day);
            pick(w, p);
        }
    });
    setDay(GetParam().seen);
    runWindow([&](QWidget* w) {
        EXPECT_EQ(rowsFor(w, GetParam().typed), GetParam().rows);
        EXPECT_EQ(currentRow(searchRows()), 0);
        const int nFirst = IN_LIST_ORDER.indexOf(GetParam().rows.value(0));
        if (GetParam().typed == "g") {
            EXPECT_EQ(textOf(control(w, IDC_DISPLAY)),
                      QString::fromStdString(ENTRIES[nFirst].second));
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    LauncherLearn, Order,
    testing::Values(
        OrderCase{"NothingOpenedKeepsTheSearchsOrder", {}, 0, "g", IN_LIST_ORDER},
        OrderCase{"OneOpenedComesFirst",
                  {{"go", "Go blog"}},
                  0,
                  "g",
                  {"Go blog", "Gmail", "GitHub", "Google Maps", "Garden"}},
        OrderCase{"OpenedMoreOftenComesBefore",
                  {{"g", "GitHub"}, {"ga", "Garden"}, {"ga", "Garden"}},
                  0,
                  "g",
                  {"Garden", "GitHub", "Gmail", "Google Maps", "Go blog"}},
        // 1.9 thirty days on is 0.89: less than one pick that day.
        OrderCase{"OpenedLatelyComesBeforeOpenedLongAgo",
                  {{"gi", "GitHub", 0}, {"gi", "GitHub", 0}, {"ga", "Garden", 30}},
                  30,
                  "g",
                  {"Garden", "GitHub", "Gmail", "Google Maps", "Go blog"}},
        OrderCase{"ForgottenAfterNinetyDays", {{"go", "Go blog"}}, 91, "g", IN_LIST_ORDER},
        // Only a text that begins with what is typed, as the search folds it.
        OrderCase{"OpenedForAnotherText", {{"maps", "Google Maps"}}, 0, "g", IN_LIST_ORDER},
        OrderCase{"TypedInAnotherCaseAndWithMoreBlanks",
                  {{"GO  B", "Go blog"}},
                  0,
                  "go ",
                  {"Go blog", "Google Maps"}},
        // Type-ahead's answer stays first, so that Enter opens what it did before.
        OrderCase{"AfterTypeAheadsAnswer",
                  {{"g", "Garden"}},
                  0,
                  "G",
                  {"Gmail", "Garden", "GitHub", "Google Maps", "Go blog"}}),
    [](const auto& info) { return info.param.name; });

// With no answer of type-ahead's, Enter opens the first row: the one opened most before.
TEST_F(Learning, EnterOpensTheFirstOfThem) {
    runWindow([&](QWidget* w) {
        pick(w, {"gar", "Garden"});
        EXPECT_EQ(rowsFor(w, "g").value(0), "Garden");
        pressKey(control(w, IDC_TITLE_BOX), Qt::Key_Return);
    });
    EXPECT_EQ(waitForCalls(2), (Calls{{"https://garden.example/"}, {"https://garden.example/"}}));
}

// Shift+Delete on a highlighted row forgets that bookmark's choices, here and in the next
// window; the rows are then as typing left them. On a row opened never before it changes
// nothing.
TEST_F(Learning, ShiftDeleteForgetsTheHighlightedBookmark) {
    runWindow([&](QWidget* w) {
        pick(w, {"go", "Go blog"});
        pick(w, {"ga", "Garden"});
        pick(w, {"ga", "Garden"});
        QWidget* box = control(w, IDC_TITLE_BOX);
        EXPECT_EQ(rowsFor(w, "g"),
                  (QStringList{"Garden", "Go blog", "Gmail", "GitHub", "Google Maps"}));
        pressKey(box, Qt::Key_Down);
        pressKey(box, Qt::Key_Down);
        pressKey(box, Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(items(searchRows()),
                  (QStringList{"Garden", "Go blog", "Gmail", "GitHub", "Google Maps"}));
        pressKey(box, Qt::Key_Up);
        EXPECT_EQ(textOf(box), "Go blog");
        pressKey(box, Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(items(searchRows()),
                  (QStringList{"Garden", "Gmail", "GitHub", "Google Maps", "Go blog"}));
        EXPECT_EQ(currentRow(searchRows()), 0);
        EXPECT_EQ(textOf(box), "g");
        EXPECT_EQ(textOf(control(w, IDC_DISPLAY)), "https://garden.example/");
    });
    runWindow([&](QWidget* w) {
        EXPECT_EQ(rowsFor(w, "g"),
                  (QStringList{"Garden", "Gmail", "GitHub", "Google Maps", "Go blog"}));
    });
}

// A bookmark that another program deleted, or gave another URL, is no longer offered; one
// moved elsewhere in the list still is.
TEST_F(Learning, ABookmarkDeletedOrChangedIsNoLongerOffered) {
    runWindow([&](QWidget* w) {
        pick(w, {"gi", "GitHub"});
        pick(w, {"go", "Go blog"});
        pick(w, {"ga", "Garden"});
        pick(w, {"ga", "Garden"});
    });
    writeFile(cwd.file("url.qvl"), listFile({{"Gmail", "https://mail.example/"},
                                             {"Google Maps", "https://maps.example/"},
                                             {"Go blog", "https://go.example/new"},
                                             {"Garden", "https://garden.example/"}}));
    runWindow([&](QWidget* w) {
        EXPECT_EQ(rowsFor(w, "g"), (QStringList{"Garden", "Gmail", "Google Maps", "Go blog"}));
    });
}

// Learn off in the settings: every choice forgotten, and nothing learned while it is off, in
// this window or the next; on again, it learns again.
TEST_F(Learning, TurnedOffForgetsThemAllAndLearnsNothing) {
    const ScopedVariable config("XDG_CONFIG_HOME", cwd.file("config").c_str());
    // The settings' step: the box ticked or not, OK.
    const auto learn = [](bool bLearn) {
        return [bLearn](QWidget* settings) {
            EXPECT_EQ(isTicked(control(settings, IDC_LEARN)), !bLearn);
            pressKey(settings, Qt::Key_L, Qt::AltModifier);
            click(control(settings, IDOK));
        };
    };
    runWindow(
        [&](QWidget* w) {
            pick(w, {"ga", "Garden"});
            EXPECT_TRUE(waitUntil([&] { return choicesKept(); })); // written on a thread
            click(control(w, IDC_SETTINGS));
            EXPECT_FALSE(choicesKept());
            EXPECT_EQ(rowsFor(w, "g"), IN_LIST_ORDER);
            pick(w, {"ga", "Garden"});
            EXPECT_EQ(rowsFor(w, "g"), IN_LIST_ORDER);
        },
        {learn(false)});
    runWindow(
        [&](QWidget* w) {
            pick(w, {"ga", "Garden"});
            EXPECT_EQ(rowsFor(w, "g"), IN_LIST_ORDER);
            EXPECT_FALSE(choicesKept());
            click(control(w, IDC_SETTINGS));
            pick(w, {"ga", "Garden"});
            EXPECT_EQ(rowsFor(w, "g").value(0), "Garden");
        },
        {learn(true)});
}

} // namespace
