// Opening through the shell: a program with its one argument, a URL with the desktop's
// handler for its scheme; and the wait cursor.

#include "platform/Shell.h"
#include "platform/WaitCursor.h"
#include "tests/ui/driver/UiDriver.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A stand-in that writes its argument count and arguments, one a line, to <its path>.args.
constexpr char kRecorder[] = "#!/bin/sh\n"
                             "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } "
                             "> \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n";

void WriteProgram(const fs::path& path, const std::string& script) {
    writeFile(path, script);
    fs::permissions(path, fs::perms::owner_all);
}

// What the stand-in recorded, once it has run (it runs detached).
std::string Recorded(const fs::path& program) {
    const fs::path record = program.string() + ".args";
    QElapsedTimer timer;
    timer.start();
    while (!fs::exists(record) && timer.elapsed() < 5000)
        QThread::msleep(10);
    return readFile(record);
}

std::intptr_t OpenProgram(const fs::path& program, const char* parameters) {
    return ShellExecute(nullptr, "open", program.c_str(), parameters, "", SW_SHOW);
}

std::intptr_t OpenUrl(const char* url) {
    return ShellExecute(nullptr, "open", url, nullptr, nullptr, SW_SHOW);
}

TEST(ShellExecuteTest, StartsAProgramWithTheParametersAsItsOneArgument) {
    TempCwd cwd;
    WriteProgram(cwd.file("browser"), kRecorder);
    const char* url = "http://example.com/a b?q=\"x\"&r=$(id);`id` 'c'";
    EXPECT_GT(OpenProgram(cwd.file("browser"), url), 32);
    EXPECT_EQ(Recorded(cwd.file("browser")), "1\n" + std::string(url) + "\n");
}

TEST(ShellExecuteTest, FailsForAProgramThatIsMissingOrCannotRun) {
    TempCwd cwd;
    writeFile(cwd.file("not-a-program"), "#!/bin/sh\n");
    EXPECT_LE(OpenProgram(cwd.file("missing"), "http://example.com/"), 32);
    EXPECT_LE(OpenProgram(cwd.file("not-a-program"), "http://example.com/"), 32);
}

// A stand-in handler for the scheme "qmtest", registered in a private XDG folder.
class UrlHandlerTest : public testing::Test {
protected:
    UrlHandlerTest() {
        fs::create_directories(m_cwd.file("data/applications"));
        fs::create_directories(m_cwd.file("config"));
        WriteProgram(m_cwd.file("handler"), kRecorder);
        writeFile(m_cwd.file("data/applications/qmtest-handler.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=" +
                      m_cwd.file("handler").string() + " %u\nMimeType=x-scheme-handler/qmtest;\n");
        writeFile(m_cwd.file("config/mimeapps.list"),
                  "[Default Applications]\nx-scheme-handler/qmtest=qmtest-handler.desktop\n");
        Set("XDG_DATA_HOME", m_cwd.file("data"));
        Set("XDG_CONFIG_HOME", m_cwd.file("config"));
    }
    ~UrlHandlerTest() override {
        for (const auto& [name, value] : m_saved)
            value.empty() ? unsetenv(name) : setenv(name, value.c_str(), 1);
    }

    void Set(const char* name, const fs::path& value) {
        const char* old = getenv(name);
        m_saved.emplace_back(name, old ? old : "");
        setenv(name, value.c_str(), 1);
    }

    TempCwd m_cwd;
    std::vector<std::pair<const char*, std::string>> m_saved;
};

TEST_F(UrlHandlerTest, HandsTheUrlToTheSchemesHandler) {
    EXPECT_GT(OpenUrl("qmtest://host/a b"), 32);
    EXPECT_EQ(Recorded(m_cwd.file("handler")), "1\nqmtest://host/a b\n");
}

TEST_F(UrlHandlerTest, FailsWithoutAHandlerAndNeverPassesAnOption) {
    for (const char* url : {"qmnohandler://host/", "-qmtest://host/", "--help", "no-scheme"}) {
        SCOPED_TRACE(url);
        EXPECT_LE(OpenUrl(url), 32);
    }
    EXPECT_FALSE(fs::exists(m_cwd.file("handler.args")));
}

// A start that GIO does not answer: the event loop runs meanwhile, so the window keeps
// painting, and after a few seconds the start counts as made; GIO is left to finish.
TEST_F(UrlHandlerTest, AStartThatDoesNotAnswerIsTakenAsStartedAndTheLoopRunsMeanwhile) {
    fs::create_directories(m_cwd.file("bin"));
    WriteProgram(m_cwd.file("bin/gio"), "#!/bin/sh\ntouch \"$0.started\"\nexec sleep 60\n");
    Set("PATH", m_cwd.file("bin").string() + ":" + getenv("PATH"));
    int nTicks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&nTicks] { ++nTicks; });
    tick.start(50);
    EXPECT_GT(OpenUrl("qmtest://slow/"), 32);
    EXPECT_GT(nTicks, 0);
    EXPECT_TRUE(fs::exists(m_cwd.file("bin/gio.started")));
}

TEST(WaitCursorTest, AnEndWithoutABeginOnlyRestoresTheNormalCursor) {
    EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    BeginWaitCursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EndWaitCursor();
    EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    BeginWaitCursor();
    EXPECT_NE(QApplication::overrideCursor(), nullptr) << "a begin after the extra end";
    EndWaitCursor();
}

} // namespace
