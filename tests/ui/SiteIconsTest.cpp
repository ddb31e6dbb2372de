// The sites' icons as the browsers keep them: drawn at both sizes from what the browsers keep,
// kept in the cache, and shown before each bookmark in the search list, the title box's list
// and the list editor, the page symbol for a bookmark without one; none while the settings
// turn them off.

#include "app/LauncherDlg.h"
#include "platform/Picture.h"
#include "res/Resource.h"
#include "siteicons/IconCacheFile.h"
#include "siteicons/SiteIconRefresh.h"
#include "tests/FaviconsDatabase.h"
#include "tests/ListFile.h"
#include "tests/external/ScopedVariable.h"
#include "tests/ui/driver/UiDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBuffer>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QListView>

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Db = CFaviconsDatabase;

std::string Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes.toStdString();
}

std::string Png(QColor color, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    return Encoded(image, "PNG");
}

// An ICO of one picture for each colour and size, as a site's favicon.ico holds them.
std::string Ico(const std::vector<std::pair<QColor, int>>& pictures) {
    std::string directory = std::string("\0\0\1\0", 4) + char(pictures.size()) + '\0';
    std::string images;
    const size_t nStart = 6 + 16 * pictures.size();
    for (const auto& [color, size] : pictures) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(color);
        const std::string one = Encoded(image, "ICO"); // a header, one entry, its picture
        std::string entry = one.substr(6, 16);
        const uint32_t offset = static_cast<uint32_t>(nStart + images.size());
        for (int i = 0; i < 4; ++i)
            entry[12 + i] = char((offset >> (8 * i)) & 0xff);
        directory += entry;
        images += one.substr(22);
    }
    return directory + images;
}

std::string Svg(const char* colour) {
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                       "<rect width=\"10\" height=\"10\" fill=\"") +
           colour + "\"/></svg>";
}

QImage Image(std::string_view png) {
    return QImage::fromData(QByteArray(png.data(), static_cast<qsizetype>(png.size())), "PNG");
}

// A drawn picture's size and the colour of its middle.
std::pair<int, QRgb> Seen(std::string_view png) {
    const QImage image = Image(png);
    return {image.width(), image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2)};
}

TEST(DrawPictureTest, EachSizeIsDrawnFromTheBrowsersPictureForIt) {
    const QRgb red = 0xffff0000, blue = 0xff0000ff, green = 0xff00ff00;
    struct Case {
        const char* name;
        std::string small;
        std::string large;
        std::pair<int, QRgb> seenSmall;
        std::pair<int, QRgb> seenLarge;
    };
    const Case cases[] = {
        {"two PNGs", Png(Qt::red, 16), Png(Qt::blue, 32), {16, red}, {32, blue}},
        {"one PNG far larger", Png(Qt::red, 180), Png(Qt::red, 180), {16, red}, {32, red}},
        {"an ICO's nearest pictures",
         Ico({{Qt::red, 16}, {Qt::blue, 48}, {Qt::green, 24}}),
         Ico({{Qt::red, 16}, {Qt::blue, 48}, {Qt::green, 24}}),
         {16, red},
         {32, blue}},
        {"an SVG", Svg("#00ff00"), Svg("#00ff00"), {16, green}, {32, green}},
        {"the small not an image", "not an image", Png(Qt::blue, 32), {16, blue}, {32, blue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CDrawnPicture> drawn = DrawPicture(c.small, c.large);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(Seen(drawn->m_strSmall), c.seenSmall);
        EXPECT_EQ(Seen(drawn->m_strLarge), c.seenLarge);
    }
    EXPECT_FALSE(DrawPicture("not an image", std::string("\x89PNG\r\n\x1a\n cut", 13)));
}

// A home with a Firefox profile and two Chromium profiles, one in each of Chromium's schemas,
// and a list whose bookmarks they know, or do not.
class SiteIconsTest : public testing::Test {
protected:
    void SetUp() override {
        writeFile(cwd.file("url.qvl"),
                  listFile({{"赤いページ", "https://red.example/page"},
                            {"緑のサイト", "https://green.example/deep/page"},
                            {"青い引用", "https://blue.example/it's \"quoted\""},
                            {"黄色", "https://yellow.example/"},
                            {"古い紫", "https://purple.example/"},
                            {"知らないサイト", "https://unknown.example/"}}));
        const fs::path firefox = cwd.file(".mozilla/firefox/abc.default");
        fs::create_directories(firefox);
        writeFile(cwd.file(".mozilla/firefox/profiles.ini"),
                  "[Profile0]\nName=default\nIsRelative=1\nPath=abc.default\n");
        writeFile(firefox / "places.sqlite", "");
        {
            Db db(firefox / "favicons.sqlite", Db::FIREFOX);
            db.Icon("https://red.example/page", 16, Gzipped(Png(Qt::red, 16)));
            db.Icon("https://green.example/", 65535, Svg("#00ff00"));
            db.Icon("https://blue.example/it's \"quoted\"", 16, Png(Qt::blue, 16));
        }
        for (const char* folder : {"Default", "Profile 1"}) {
            fs::create_directories(cwd.file(".config/chromium") / folder);
            writeFile(cwd.file(".config/chromium") / folder / "Bookmarks", "{}");
        }
        Db(cwd.file(".config/chromium/Default/Favicons"), Db::CHROMIUM)
            .Icon("https://yellow.example/", 16, Png(Qt::yellow, 16));
        Db(cwd.file(".config/chromium/Profile 1/Favicons"), Db::CHROMIUM_BITMAPLESS)
            .Icon("https://purple.example/", 0, Png(QColor(0x80, 0, 0x80), 16));
    }

    void writeConf(const std::string& bytes) {
        fs::create_directories(cwd.file(".config/quivermark"));
        writeFile(cwd.file(".config/quivermark/quivermark.conf"), bytes);
    }

    // Until the window's icons are as current as they will be.
    static void waitForIcons(const CLauncherDlg& dlg, size_t nCount) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((!dlg.Icons().IsIdle() || dlg.Icons().GetCount() != nCount) &&
               std::chrono::steady_clock::now() < deadline)
            settle();
        ASSERT_EQ(dlg.Icons().GetCount(), nCount);
    }

    TempCwd cwd;
    ScopedVariable home{"HOME", cwd.path().c_str()};
    ScopedVariable config{"XDG_CONFIG_HOME", cwd.file(".config").c_str()};
    ScopedVariable cache{"XDG_CACHE_HOME", cwd.file(".cache").c_str()};
};

// The middle of the picture before each row of the search list, as painted.
std::vector<QRgb> rowPictures(QWidget* rows) {
    auto* view = qobject_cast<QListView*>(rows);
    const QImage painted = view->viewport()->grab().toImage();
    std::vector<QRgb> colours;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        // 6 pixels in, 16 square, in the row's middle; the page symbol's outline at its
        // third column.
        colours.push_back(painted.pixel(6 + 8, rect.center().y()));
    }
    return colours;
}

// A line's picture, as its box would draw it: the middle of its 16 pixels, or none.
QRgb linePicture(QWidget* listOrCombo, int row) {
    auto* combo = qobject_cast<QComboBox*>(listOrCombo);
    QAbstractItemModel* model =
        combo ? combo->model() : qobject_cast<QAbstractItemView*>(listOrCombo)->model();
    const QIcon icon = model->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
    return icon.isNull() ? 0 : icon.pixmap(16).toImage().pixel(8, 8);
}

constexpr QRgb kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff, kYellow = 0xffffff00,
               kPurple = 0xff800080, kPageWhite = 0xffffffff;

// Whether the title list, opened, paints each row's picture in full: the colour in the row's
// first 24 pixels at its middle, the row at least 16 high. Closed again.
bool titleListShows(QWidget* titleBox, const std::vector<std::pair<int, QRgb>>& pictures) {
    auto* combo = qobject_cast<QComboBox*>(titleBox);
    pressKey(combo, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* titles = combo->view();
    EXPECT_TRUE(titles->isVisible());
    const QImage painted = titles->viewport()->grab().toImage();
    bool bAll = true;
    for (const auto& [row, colour] : pictures) {
        const QRect rect = titles->visualRect(titles->model()->index(row, 0));
        bool bShown = false;
        for (int x = rect.left(); x < rect.left() + 24; ++x)
            bShown |= painted.pixel(x, rect.center().y()) == colour;
        bAll &= bShown && rect.height() >= 16;
    }
    pressKeyInOpenList(combo, Qt::Key_Escape);
    return bAll;
}

TEST_F(SiteIconsTest, EachBookmarkShowsItsSitesIconElseThePageSymbol) {
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            waitForIcons(dlg, 5);
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            EXPECT_EQ((std::vector<QRgb>{linePicture(titleBox, 0), linePicture(titleBox, 1),
                                         linePicture(titleBox, 2), linePicture(titleBox, 3),
                                         linePicture(titleBox, 4), linePicture(titleBox, 5)}),
                      (std::vector<QRgb>{kRed, kGreen, kBlue, kYellow, kPurple, kPageWhite}));
            typeText(titleBox, "example");
            QWidget* rows = searchRows();
            ASSERT_TRUE(rows);
            std::map<QString, QRgb> byTitle;
            const std::vector<QRgb> painted = rowPictures(rows);
            for (int row = 0; row < rowCount(rows); ++row)
                byTitle[items(rows)[row]] = painted[row];
            EXPECT_EQ(byTitle, (std::map<QString, QRgb>{{"赤いページ", kRed},
                                                        {"緑のサイト", kGreen},
                                                        {"青い引用", kBlue},
                                                        {"黄色", kYellow},
                                                        {"古い紫", kPurple},
                                                        {"知らないサイト", kPageWhite}}));
            pressKey(titleBox, Qt::Key_Escape);
            click(control(w, IDC_LIST_EDIT));
        })
        .then([](QWidget* editor) {
            QWidget* list = control(editor, IDC_TITLE_LIST);
            EXPECT_EQ(linePicture(list, 0), kRed);
            EXPECT_EQ(linePicture(list, 5), kPageWhite);
            pressKey(editor, Qt::Key_Escape);
        })
        .then([](QWidget* w) { pressKey(w, Qt::Key_Escape); })
        .run([&] { dlg.DoModal(); });

    // Kept for the next start, the user's alone.
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(cwd.file(".cache/quivermark/icons")))
        kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    struct stat status;
    ASSERT_EQ(stat(kept[0].c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(CIconCacheFile("url.qvl").Read()->GetCount(), 5u);
}

// A browser that writes an icon while the window is open: the watch reads it, and the row
// shows it.
TEST_F(SiteIconsTest, AnIconTheBrowserWritesMeanwhileIsShown) {
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            waitForIcons(dlg, 5);
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            ASSERT_EQ(linePicture(titleBox, 5), kPageWhite);
            Db(cwd.file(".mozilla/firefox/abc.default/favicons.sqlite"), Db::FIREFOX)
                .Icon("https://unknown.example/", 16, Png(Qt::cyan, 16));
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (linePicture(titleBox, 5) != 0xff00ffffu &&
                   std::chrono::steady_clock::now() < deadline)
                settle();
            EXPECT_EQ(linePicture(titleBox, 5), 0xff00ffffu);
            EXPECT_EQ(linePicture(titleBox, 0), kRed);
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

// A long list's pages are taken a part at a time: the sites of its last part get theirs too.
TEST_F(SiteIconsTest, ALongListsLastBookmarksGetTheirsToo) {
    Entries entries;
    for (int i = 0; i < 45'000; ++i)
        entries.emplace_back("T" + std::to_string(i), "https://page.example/" + std::to_string(i));
    entries.emplace_back("黄色", "https://yellow.example/last");
    writeFile(cwd.file("url.qvl"), listFile(entries));
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            waitForIcons(dlg, 1);
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            EXPECT_EQ(linePicture(titleBox, 0), kPageWhite);
            EXPECT_EQ(linePicture(titleBox, 45'000), kYellow);
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

// Off, none is read or shown; the settings' tick turns them on at once.
TEST_F(SiteIconsTest, TheSettingTurnsThemOffAndOn) {
    writeConf("[Launcher]\nIcons=false\n");
    CLauncherDlg dlg;
    UiScript()
        .then([&](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            EXPECT_EQ(linePicture(titleBox, 0), 0u);
            EXPECT_FALSE(titleListShows(titleBox, {{0, kRed}})); // laid out without pictures
            typeText(titleBox, "red");
            QWidget* rows = searchRows();
            ASSERT_TRUE(rows);
            EXPECT_TRUE(qobject_cast<QAbstractItemView*>(rows)
                            ->model()
                            ->index(0, 0)
                            .data(Qt::DecorationRole)
                            .isNull());
            pressKey(titleBox, Qt::Key_Escape);
            EXPECT_FALSE(fs::exists(cwd.file(".cache/quivermark")));
            click(control(w, IDC_SETTINGS));
        })
        .then([](QWidget* settings) {
            EXPECT_FALSE(qobject_cast<QAbstractButton*>(control(settings, IDC_ICONS))->isChecked());
            pressKey(settings, Qt::Key_I, Qt::AltModifier);
            click(control(settings, IDOK));
        })
        .then([&](QWidget* w) {
            waitForIcons(dlg, 5);
            EXPECT_EQ(linePicture(control(w, IDC_TITLE_BOX), 0), kRed);
            EXPECT_TRUE(titleListShows(control(w, IDC_TITLE_BOX), {{0, kRed}, {5, kPageWhite}}));
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
    EXPECT_EQ(readFile(cwd.file(".config/quivermark/quivermark.conf")), "[Launcher]\nIcons=true\n");
}

// With nothing changed there is nothing to do; a site whose browser pictures changed is drawn
// again, the others kept. A cache file cut short reads as none.
TEST_F(SiteIconsTest, TheCacheIsMadeCurrentAndACutOneIsNone) {
    std::vector<std::string> problems;
    const std::vector<CBrowserProfile> profiles = FindBrowserProfiles(problems);
    ASSERT_EQ(profiles.size(), 3u);
    const std::vector<std::string_view> pages = {"https://red.example/page",
                                                 "https://yellow.example/"};
    const auto first = RefreshSiteIcons(profiles, pages, *CSiteIcons::FromBytes({}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetCount(), 2u);
    EXPECT_FALSE(RefreshSiteIcons(profiles, pages, *first));

    Db(cwd.file(".config/chromium/Default/Favicons"), Db::CHROMIUM)
        .Icon("https://yellow.example/", 32, Png(Qt::black, 32));
    const auto second = RefreshSiteIcons(profiles, pages, *first);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Find("https://red.example/x")->m_large,
              first->Find("https://red.example/x")->m_large);
    EXPECT_EQ(Seen(second->Find("https://yellow.example/")->m_small), std::pair(16, kYellow));
    EXPECT_EQ(Seen(second->Find("https://yellow.example/")->m_large), std::pair(32, 0xff000000u));

    const CIconCacheFile file("url.qvl");
    EXPECT_EQ(file.Write(*second), "");
    EXPECT_EQ(file.Read()->Bytes(), second->Bytes());
    const fs::path path = fs::path(file.Folder()) / file.Name();
    fs::resize_file(path, fs::file_size(path) - 1);
    EXPECT_EQ(file.Read()->GetCount(), 0u);
}

} // namespace
