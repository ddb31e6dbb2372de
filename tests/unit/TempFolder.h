#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Each test runs in a fresh temporary folder of its own as the current directory.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        std::filesystem::current_path(m_folder);
    }

    void TearDown() override {
        std::filesystem::current_path(m_previous);
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        std::filesystem::remove_all(m_folder);
    }

    static std::string ReadBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Whether some page of the file at path is mapped into this process.
    static bool FileMapped(const std::filesystem::path& path) {
        std::ifstream maps("/proc/self/maps");
        const std::string name = " " + std::filesystem::absolute(path).string();
        for (std::string line; std::getline(maps, line);) {
            if (line.ends_with(name))
                return true;
        }
        return false;
    }

    // Copies a fixture from tests/data into the folder under the given name.
    static void CopyFixture(const std::string& fixture, const std::string& name) {
        std::filesystem::copy_file(std::filesystem::path(QM_TEST_DATA) / fixture, name);
    }

    std::filesystem::path m_folder;

private:
    std::filesystem::path m_previous;
};
