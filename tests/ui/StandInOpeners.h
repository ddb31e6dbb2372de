#pragma once

// A stand-in browser and a stand-in default handler for the tests that open URLs: the script
// tests/data/record-args.sh, copied into the test's folder, records the arguments of each call
// it gets. As the handler it is registered for chosen URL schemes in private XDG folders.

#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

using Calls = std::vector<std::vector<std::string>>;

class StandInOpeners : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(std::filesystem::path(QM_TEST_DATA) / "record-args.sh",
                                   m_browser);
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }

    // The stand-in becomes the desktop's default handler of each scheme for this test.
    void registerHandler(std::initializer_list<std::string> schemes) {
        std::string mimeTypes, defaults;
        for (const auto& scheme : schemes) {
            mimeTypes += "x-scheme-handler/" + scheme + ";";
            defaults += "x-scheme-handler/" + scheme + "=qmtest-handler.desktop\n";
        }
        std::filesystem::create_directories(cwd.file("data") / "applications");
        std::filesystem::create_directories(cwd.file("config"));
        writeFile(cwd.file("data") / "applications" / "qmtest-handler.desktop",
                  "[Desktop Entry]\nType=Application\nName=Stand-in\nNoDisplay=true\nExec=" +
                      m_browser + " %u\nMimeType=" + mimeTypes + "\n");
        writeFile(cwd.file("config") / "mimeapps.list", "[Default Applications]\n" + defaults);
        setenv("XDG_DATA_HOME", cwd.file("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", cwd.file("config").c_str(), 1);
    }

    // The argument lists of the calls recorded so far, once there are at least n of them.
    Calls waitForCalls(size_t n) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        Calls calls;
        while (std::chrono::steady_clock::now() < deadline) {
            calls = recordedCalls();
            if (calls.size() >= n)
                break;
            QApplication::processEvents();
            QThread::msleep(20);
        }
        return calls;
    }

    TempCwd cwd;
    const std::string m_browser = cwd.file("browser.sh").string();

private:
    Calls recordedCalls() const {
        Calls calls;
        std::filesystem::path dir = cwd.file("calls");
        if (!std::filesystem::exists(dir))
            return calls;
        for (const auto& record : std::filesystem::directory_iterator(dir)) {
            if (record.path().filename().string().starts_with("."))
                continue; // still being written
            std::ifstream in(record.path());
            std::string line;
            std::getline(in, line);
            std::vector<std::string> args(std::stoi(line));
            for (auto& arg : args)
                std::getline(in, arg);
            calls.push_back(args);
        }
        return calls;
    }
};
