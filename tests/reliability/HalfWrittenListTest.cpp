// Another program rewrites the list in place, as editors and scripts do: it empties the file,
// writes a first part, pauses, then writes the rest. An import that reads the first part must
// not save it over the rest.
#include "ChildProcess.h"
#include "StoreFolderTest.h"
#include "store/UrlStore.h"
#include "tests/ListFile.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

using HalfWrittenListTest = StoreFolderTest;
using namespace std::chrono_literals;

constexpr int kEntries = 20'000;
const std::string kImported = "imported\r\nhttp://imported.example/\r\n";

std::string ListOf(const std::string& label) {
    std::string bytes = listFile({});
    for (int k = 0; k < kEntries; ++k)
        bytes += label + " " + std::to_string(k) + "\r\nhttps://example.com/" + label + "/" +
                 std::to_string(k) + "\r\n";
    return bytes;
}

// The writer: the file emptied in place and its first part written, then, once done() or
// the pause is over, the rest.
class InPlaceWriter {
public:
    InPlaceWriter(const std::string& bytes, size_t nFirst) : m_bytes(bytes), m_nFirst(nFirst) {
        m_fd = ::open("url.qvl", O_WRONLY | O_TRUNC | O_CLOEXEC);
        EXPECT_EQ(::write(m_fd, bytes.data(), nFirst), static_cast<ssize_t>(nFirst));
        m_pauseEnd = std::chrono::steady_clock::now() + kPause;
    }
    ~InPlaceWriter() { ::close(m_fd); }

    template <typename Done> void WriteTheRestAfter(const Done& done) {
        while (!done() && std::chrono::steady_clock::now() < m_pauseEnd)
            std::this_thread::sleep_for(10ms);
        const size_t nRest = m_bytes.size() - m_nFirst;
        EXPECT_EQ(::write(m_fd, m_bytes.data() + m_nFirst, nRest), static_cast<ssize_t>(nRest));
    }

private:
    // Well within the moment a save waits for the file to settle.
    static constexpr auto kPause = 1200ms;
    const std::string& m_bytes;
    size_t m_nFirst;
    int m_fd = -1;
    std::chrono::steady_clock::time_point m_pauseEnd;
};

// Emptied, cut 64 KiB in, between a URL's CR and LF, inside a title and after a title's
// line: each read finds no list, or its last line without its end or its last title without
// its URL. An import that read it appends to it and saves while the writer pauses; the list
// it leaves is the writer's whole list and the import.
TEST_F(HalfWrittenListTest, AnImportDuringTheRewriteKeepsTheWholeListAndItsBookmark) {
    const std::string before = ListOf("old");
    const std::string after = ListOf("new");
    const size_t title = after.find("\r\nnew 1234\r\n") + 2;
    const size_t url = after.find("\r\n", title) + 2;
    const struct {
        const char* label;
        size_t nFirst;
    } cuts[] = {
        {"emptied", 0},
        {"64 KiB in", 64 * 1024},
        {"between a URL's CR and LF", after.find("\r\n", url) + 1},
        {"inside a title", title + 3},
        {"after a title's line", url},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.label);
        writeFile("url.qvl", before);
        InPlaceWriter writer(after, cut.nFirst);
        std::atomic<bool> bSaved = false;
        std::thread import([&] {
            CUrlStore store;
            const auto append = [&] {
                store.Append("imported", "http://imported.example/");
                return true;
            };
            append();
            store.SaveMerged(CUrlStore::FILE_LIST, append);
            bSaved = true;
        });
        writer.WriteTheRestAfter([&] { return bSaved.load(); });
        import.join();
        EXPECT_TRUE(readFile("url.qvl") == after + kImported)
            << readFile("url.qvl").size() << " bytes";
    }
}

// The same with the program's own --import, the file emptied or cut 64 KiB in.
TEST_F(HalfWrittenListTest, TheCommandLineImportDuringTheRewriteKeepsTheWholeList) {
    const std::string before = ListOf("old");
    const std::string after = ListOf("new");
    writeFile("url.ini", generation::SettingsBytes(0));
    writeFile("source.html", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                             "<DT><A HREF=\"http://imported.example/\">imported</A>\n</DL>\n");
    std::filesystem::create_directory("home");
    for (const size_t nFirst : {size_t{0}, size_t{64 * 1024}}) {
        SCOPED_TRACE(nFirst);
        writeFile("url.qvl", before);
        InPlaceWriter writer(after, nFirst);
        ChildProcess job(
            {"env", "HOME=" + (m_folder / "home").string(), QM_PROGRAM, "--import=source.html"},
            m_folder);
        std::atomic<bool> bEnded = false;
        std::thread waiter([&] {
            EXPECT_EQ(job.Wait(), 0);
            bEnded = true;
        });
        writer.WriteTheRestAfter([&] { return bEnded.load(); });
        waiter.join();
        EXPECT_TRUE(readFile("url.qvl") == after + kImported)
            << readFile("url.qvl").size() << " bytes";
    }
}

} // namespace
