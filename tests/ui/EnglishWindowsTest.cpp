// With the desktop in English every window reads in English, and laid out for the longer
// texts: no control's text is cut or runs into another's. The program built as QT_SCALE_FACTOR=2
// runs these too (Scale2.).

#include "app/LauncherDlg.h"
#include "res/Resource.h"
#include "tests/DesktopLanguage.h"
#include "tests/ui/ListEditFixture.h"
#include "tests/ui/ProbeDlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

bool HasJapanese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar ch) {
        const char16_t u = ch.unicode();
        return (u >= 0x3000 && u <= 0x30ff) || (u >= 0x4e00 && u <= 0x9fff) ||
               (u >= 0xff00 && u <= 0xffef);
    });
}

QString Shown(const QString& marked) {
    QString shown = marked;
    return shown.remove(QRegularExpression("&(?!&)"));
}

// Every text a control shows or says: its own, its placeholder, its name and tooltip.
QStringList TextsOf(QWidget* widget) {
    QStringList texts{widget->accessibleName(), widget->toolTip()};
    if (auto* label = qobject_cast<QLabel*>(widget))
        texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        texts << button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        texts << group->title();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        texts << edit->text() << edit->placeholderText();
    return texts;
}

// Where a control draws its text, and where the style leaves it room to: a label's text from
// its left edge, a button's or a check box's in the room its frame or mark leave.
struct TextPlace {
    QRect drawn;
    QRect room;
};

std::optional<TextPlace> PlaceOfText(QWidget* widget) {
    const QFontMetrics metrics = widget->fontMetrics();
    QString text;
    QRect room;
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->pixmap().isNull()) {
        text = label->text();
        room = label->contentsRect();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        text = Shown(button->text());
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool bCheck = qobject_cast<QCheckBox*>(widget) != nullptr;
        room = button->style()->subElementRect(
            bCheck ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
    }
    if (text.isEmpty())
        return std::nullopt;
    int nWidest = 0;
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines)
        nWidest = std::max(nWidest, metrics.horizontalAdvance(line));
    const QSize size(nWidest, metrics.height() * lines.size());
    const QRect drawn(room.topLeft(), size);
    return TextPlace{drawn.translated(widget->pos()), room.translated(widget->pos())};
}

// The window's caption and every text of its controls: English only.
void ExpectEnglish(QWidget* window) {
    const std::string name = window->windowTitle().toStdString();
    EXPECT_FALSE(HasJapanese(window->windowTitle())) << name;
    for (QWidget* widget : window->findChildren<QWidget*>())
        for (const QString& text : TextsOf(widget))
            EXPECT_FALSE(HasJapanese(text)) << name << ": " << text.toStdString();
}

// A window built from a template: English only, each text whole in its room, and no two
// controls' texts over each other.
void ExpectEnglishAndWhole(QWidget* window) {
    ExpectEnglish(window);
    const std::string name = window->windowTitle().toStdString();
    std::vector<std::pair<QWidget*, QRect>> drawn;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->parentWidget() != window)
            continue;
        const std::optional<TextPlace> place = PlaceOfText(widget);
        if (!place)
            continue;
        const std::string text = TextsOf(widget).join(" | ").toStdString();
        EXPECT_LE(place->drawn.width(), place->room.width()) << name << ": " << text;
        EXPECT_LE(place->drawn.height(), widget->height()) << name << ": " << text;
        EXPECT_LE(widget->geometry().right(), window->width() - 1) << name << ": " << text;
        for (const auto& [other, rect] : drawn)
            EXPECT_FALSE(rect.intersects(place->drawn))
                << name << ": " << text << " over " << TextsOf(other).join(" | ").toStdString();
        drawn.emplace_back(widget, place->drawn);
    }
}

class EnglishWindows : public ListEditFixture {
protected:
    const DesktopLanguage m_english{"en"};
};

TEST_F(EnglishWindows, EachTemplatesWindowReadsInEnglishWithEveryTextWhole) {
    for (const int nTemplate :
         {IDD_LAUNCHER_DIALOG, IDD_ENTRY_DIALOG, IDD_SETTINGS_DIALOG, IDD_LIST_EDIT_DIALOG,
          IDD_LIST_FIND_DIALOG, IDD_FIRST_START_DIALOG}) {
        SCOPED_TRACE(nTemplate);
        CProbeDlg dlg(nTemplate);
        WithDialog(dlg, ExpectEnglishAndWhole);
    }
}

// The windows as the user opens them, with what they show of the list and the settings.
TEST_F(EnglishWindows, TheMainWindowAndThoseItOpensReadInEnglish) {
    load(numbered(3));
    CLauncherDlg dlg;
    UiScript()
        .then([](QWidget* w) {
            ExpectEnglishAndWhole(w);
            EXPECT_EQ(textOf(control(w, IDC_JUMP)), "&Jump");
            typeText(control(w, IDC_TITLE_BOX), "T0");
            EXPECT_EQ(searchCount(), "3 matches");
            typeText(control(w, IDC_TITLE_BOX), "2");
            EXPECT_EQ(searchCount(), "1 match");
            click(control(w, IDC_SETTINGS));
        })
        .then([](QWidget* settings) {
            ExpectEnglishAndWhole(settings);
            pressKey(settings, Qt::Key_Escape);
        })
        .then([](QWidget* w) { click(control(w, IDC_LIST_EDIT)); })
        .then([](QWidget* editor) {
            ExpectEnglishAndWhole(editor);
            clickItem(control(editor, IDC_TITLE_LIST), 0);
            click(control(editor, IDC_DELETE));
        })
        .then([](QWidget* box) {
            ExpectEnglish(box);
            EXPECT_EQ(messageText(box).toStdString(),
                      "Title: T01\nURL: http://T01.example/\n\nDelete this bookmark?");
            answer(box, IDCANCEL);
        })
        .then([](QWidget* editor) {
            pressKey(control(editor, IDC_TITLE_LIST), Qt::Key_F, Qt::ControlModifier);
        })
        .then([](QWidget* find) {
            typeText(control(find, IDC_FIND_TEXT), "nothing");
            ExpectEnglishAndWhole(find);
            EXPECT_EQ(textOf(control(find, IDC_FIND_STATUS)), "No bookmark matches.");
            pressKey(find, Qt::Key_Escape);
        })
        .then([](QWidget* editor) { pressKey(editor, Qt::Key_Escape); })
        .then([](QWidget* w) {
            w->activateWindow();
            settle();
            typeText(control(w, IDC_TITLE_BOX), "x");
            pressKey(w, Qt::Key_A, Qt::AltModifier);
        })
        .then([](QWidget* entry) {
            ExpectEnglishAndWhole(entry);
            EXPECT_EQ(textOf(control(entry, IDC_WORK)), "Add");
            pressKey(entry, Qt::Key_Escape);
        })
        .then([](QWidget* w) { pressKey(w, Qt::Key_Escape); })
        .run([&] { dlg.DoModal(); });
}

// A search bookmark's row names the search in English.
TEST_F(EnglishWindows, TheSearchListsKeywordRowReadsInEnglish) {
    load({{"wiki", "https://en.example/w?search=%s"}});
    CLauncherDlg dlg;
    UiScript()
        .then([](QWidget* w) {
            typeText(control(w, IDC_TITLE_BOX), "wiki cats");
            QWidget* rows = searchRows();
            ASSERT_NE(rows, nullptr);
            EXPECT_EQ(items(rows).value(0), "Search wiki for \"cats\"");
            pressKey(w, Qt::Key_Escape);
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

// The tray's menu of a window that stays resident, its letters English ones too.
TEST_F(EnglishWindows, TheTraysMenuReadsInEnglish) {
    load(numbered(1));
    std::filesystem::create_directories(cwd.file("config/quivermark"));
    writeFile(cwd.file("config/quivermark/quivermark.conf"), "[Launcher]\nStayResident=true\n");
    setenv("XDG_CONFIG_HOME", cwd.file("config").c_str(), 1);
    CLauncherDlg dlg;
    UiScript()
        .then([](QWidget*) {
            ASSERT_TRUE(trayMenu());
            EXPECT_EQ(menuItems(trayMenu()), (QStringList{"&Open", "&Settings", "E&xit"}));
            chooseTrayItem("E&xit");
        })
        .run([&] { dlg.DoModal(); });
}

} // namespace
