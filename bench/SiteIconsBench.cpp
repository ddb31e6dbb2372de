// The sites' icons: 100,000 sites whose icons a Firefox profile keeps, each a 16 and a 32 pixel
// PNG drawn as a typical favicon is (a rounded square of its own colour with a letter, smooth
// edges), none alike. Drawn from the profile into the cache; made current again when the
// database changed but the pictures did not; and the search list's keystroke over 1,000,000
// bookmarks on those sites with their icons shown.
#include "app/LauncherDlg.h"
#include "bench/ListFolder.h"
#include "bench/MainWindow.h"
#include "bench/ProcessStatus.h"
#include "bench/SearchShown.h"
#include "res/Resource.h"
#include "siteicons/SiteIconRefresh.h"
#include "store/UrlStore.h"
#include "tests/FaviconsDatabase.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using Db = CFaviconsDatabase;

constexpr int kSites = 100'000;

std::string Site(int k) {
    return "https://site-" + std::to_string(k) + ".example/";
}

std::string Favicon(int k, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(k * 37 % 360, 120 + k % 120, 110 + k / 360 % 130));
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 5.0, size / 5.0);
    QFont font = painter.font();
    font.setPixelSize(size * 3 / 4);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(QChar('A' + k % 26)));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A home whose Firefox profile keeps every site's icon, made once for the run; entered as the
// home while it lives.
class IconHome {
public:
    IconHome() {
        std::string pattern = (fs::temp_directory_path() / "qm-bench-icons-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        const fs::path profile = m_path / ".mozilla/firefox/abc.default";
        fs::create_directories(profile);
        std::ofstream(m_path / ".mozilla/firefox/profiles.ini")
            << "[Profile0]\nName=default\nIsRelative=1\nPath=abc.default\n";
        std::ofstream(profile / "places.sqlite");
        Db db((profile / "favicons.sqlite").string(), Db::FIREFOX);
        // Each page's row found by its URL as it is made, not by a walk over those before.
        db.Exec("CREATE UNIQUE INDEX pages ON moz_pages_w_icons (page_url); BEGIN");
        for (int k = 0; k < kSites; ++k) {
            db.Icon(Site(k), 16, Favicon(k, 16), Site(k) + "favicon.ico");
            db.Icon(Site(k), 32, Favicon(k, 32), Site(k) + "favicon.ico");
        }
        db.Exec("COMMIT");
    }
    ~IconHome() {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    IconHome(const IconHome&) = delete;
    IconHome& operator=(const IconHome&) = delete;

    void Enter() const {
        setenv("HOME", m_path.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_path / ".config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_path / ".cache").c_str(), 1);
        std::error_code error;
        fs::remove_all(m_path / ".cache", error); // each benchmark draws afresh
        fs::remove_all(m_path / ".config", error);
    }
    // The user's own settings, quivermark.conf.
    void WriteSettings(const std::string& bytes) const {
        fs::create_directories(m_path / ".config/quivermark");
        std::ofstream(m_path / ".config/quivermark/quivermark.conf") << bytes;
    }
    std::vector<CBrowserProfile> Profiles() const {
        std::vector<std::string> problems;
        return FindBrowserProfiles(problems);
    }

private:
    fs::path m_path;
};

const IconHome& SharedIconHome() {
    static const IconHome home;
    home.Enter();
    return home;
}

// The page of each site a list holds, and the views of them a refresh reads.
struct OnePagePerSite {
    std::vector<std::string> pages;
    std::vector<std::string_view> views;

    OnePagePerSite() {
        for (int k = 0; k < kSites; ++k)
            pages.push_back(Site(k) + "page");
        views.assign(pages.begin(), pages.end());
    }
};

// Bookmark i of the sites' list, titled as the other benchmarks' lists, on site i mod 100,000.
std::pair<std::string, std::string> MakeSiteEntry(int i) {
    const std::string number = std::to_string(i);
    return {(i % 4 == 0) ? "日本語のブックマーク " + number : "Bookmark title number " + number,
            Site(i % kSites) + "some/path/index-" + number + ".html"};
}

// A folder of 1,000,000 such bookmarks, removed at the end of the run.
const ListFolder& SharedSiteList() {
    static const ListFolder folder(1'000'000, MakeSiteEntry);
    return folder;
}

// Every site's icon drawn from the profile, none drawn before; the drawn icons' size as the
// cache file holds them.
void BM_SiteIconsDraw(benchmark::State& state) {
    const IconHome& home = SharedIconHome();
    const OnePagePerSite list;
    std::shared_ptr<const CSiteIcons> made;
    for (auto _ : state)
        made = RefreshSiteIcons(home.Profiles(), list.views, *CSiteIcons::FromBytes({}));
    state.counters["sites"] = static_cast<double>(made->GetCount());
    state.counters["cache_MiB"] = static_cast<double>(made->Bytes().size()) / (1 << 20);
    state.counters["bytes_per_site"] =
        static_cast<double>(made->Bytes().size()) / static_cast<double>(made->GetCount());
}

// The profile's database written to again, its pictures the same: read, and every drawing
// kept.
void BM_SiteIconsRefresh(benchmark::State& state) {
    const IconHome& home = SharedIconHome();
    const OnePagePerSite list;
    const auto drawn = RefreshSiteIcons(home.Profiles(), list.views, *CSiteIcons::FromBytes({}));
    // Made from other stamps, so that the refresh reads the database again.
    std::vector<CSiteIcon> icons;
    for (int k = 0; k < kSites; ++k)
        icons.push_back(*drawn->FindSite(Site(k)));
    const auto old = CSiteIcons::Make({}, drawn->SitesHash(), icons);
    for (auto _ : state)
        benchmark::DoNotOptimize(RefreshSiteIcons(home.Profiles(), list.views, *old));
}

// "e" typed into the empty title box of a window over 1,000,000 bookmarks, bookmark i on site
// i mod 100,000, until the search list has painted: as BM_SearchListMany, once every row's
// icon is shown (on), or with the icons turned off in the user's settings (off), for the same
// list at the same moment. Before it, from the first paint until the icons are current: the
// longest hold of the window's thread, and the memory above the window's as it was shown.
void BM_SearchListManyWithIcons(benchmark::State& state, bool bIcons) {
    const IconHome& home = SharedIconHome();
    if (!bIcons)
        home.WriteSettings("[Launcher]\nIcons=false\n");
    SharedSiteList().Enter();
    CLauncherDlg dlg;
    withWindow([&] { dlg.DoModal(); },
               [&](QWidget* window) {
                   // The longest the window's thread is held from the first paint until the
                   // icons are current, or for as long as the first 5 s without them.
                   double first = 0;
                   ResetPeakMemory();
                   const long shownKiB = StatusKiB("VmRSS");
                   const auto start = BenchClock::now();
                   for (auto turn = start;
                        bIcons ? (!dlg.Icons().IsIdle() || dlg.Icons().GetCount() != kSites) &&
                                     turn < start + std::chrono::minutes(5)
                               : turn < start + std::chrono::seconds(5);) {
                       settle();
                       const auto now = BenchClock::now();
                       first = std::max(first, SecondsBetween(turn, now));
                       turn = now;
                   }
                   state.counters["first_held_ms"] = first * 1000;
                   // The memory the icons take in the window: at their peak, and kept.
                   state.counters["peak_above_MiB"] = (StatusKiB("VmHWM") - shownKiB) / 1024.0;
                   state.counters["kept_MiB"] = (StatusKiB("VmRSS") - shownKiB) / 1024.0;
                   state.counters["icons"] = static_cast<double>(dlg.Icons().GetCount());
                   QWidget* box = control(window, IDC_TITLE_BOX);
                   typeText(box, "e");
                   settleSearchList();
                   TimeTypedAgain(state, box, "e", true);
                   click(control(window, ID_APP_EXIT));
               });
}

// The longest the window's thread is held, between two turns of its loop, while the icons of
// a window over 1,000,000 bookmarks on those sites are made current after the browser wrote to
// its database, from the write until they are: what a key typed meanwhile would wait for at
// most. Timed as that longest hold.
void BM_SiteIconsRefreshHeld(benchmark::State& state) {
    const IconHome& home = SharedIconHome();
    SharedSiteList().Enter();
    const fs::path database = home.Profiles().at(0).m_strFolder + "/favicons.sqlite";
    CLauncherDlg dlg;
    withWindow([&] { dlg.DoModal(); },
               [&](QWidget* window) {
                   auto deadline = BenchClock::now() + std::chrono::minutes(5);
                   while ((!dlg.Icons().IsIdle() || dlg.Icons().GetCount() != kSites) &&
                          BenchClock::now() < deadline)
                       settle();
                   for (auto _ : state) {
                       fs::last_write_time(database, fs::file_time_type::clock::now());
                       deadline = BenchClock::now() + std::chrono::seconds(60);
                       double longest = 0;
                       bool bStarted = false;
                       for (auto turn = BenchClock::now(); BenchClock::now() < deadline;) {
                           settle();
                           const auto now = BenchClock::now();
                           longest = std::max(longest, SecondsBetween(turn, now));
                           turn = now;
                           if (!dlg.Icons().IsIdle())
                               bStarted = true;
                           else if (bStarted)
                               break;
                       }
                       if (!bStarted) {
                           state.SkipWithError("the write to the database was not seen");
                           break;
                       }
                       state.SetIterationTime(longest);
                   }
                   state.counters["icons"] = static_cast<double>(dlg.Icons().GetCount());
                   click(control(window, ID_APP_EXIT));
               });
}

BENCHMARK(BM_SiteIconsDraw)->Arg(kSites)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteIconsRefresh)->Arg(kSites)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteIconsRefreshHeld)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchListManyWithIcons, off, false)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchListManyWithIcons, on, true)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

} // namespace
