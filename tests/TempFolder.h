#pragma once

// The temporary folders every kind of test works in, and whole files read and written there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder under the temporary folder, its name beginning with prefix; it goes with all
// it holds when the object goes, even after a test took its write access away.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "qm-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_path = pattern;
        else
            ADD_FAILURE() << "Cannot make a temporary folder";
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path file(const std::filesystem::path& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// A fresh folder that is the current directory while the object lives.
class TempCwd : public TempFolder {
public:
    TempCwd() : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(path());
    }
    ~TempCwd() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

// Each test runs in a fresh temporary folder of its own as the current directory.
class TempFolderTest : public testing::Test {
protected:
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

    const TempCwd m_cwd;
    const std::filesystem::path m_folder = m_cwd.path();
};
