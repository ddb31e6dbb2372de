/*
 * Provokes saves that must fail and checks that they fail for the expected cause and leave the
 * folder as it was. The first two tests work on a store in this process, with a folder of their
 * own for each case that becomes the current one; the third starts a child, since it may need
 * another user. Each test takes a snapshot once the obstacle is in place and compares it after the
 * save. The counters beside the checks feed the printed figures.
 */
#include "ChildProcess.h"
#include "FolderSnapshot.h"
#include "StoreFolderTest.h"
#include "os/FileException.h"
#include "store/UrlStore.h"

#include <cstdio>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using RefusalTest = StoreFolderTest;
namespace fs = std::filesystem;

constexpr fs::perms kReadOnly =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
// 0555: the folder can be listed and entered, but no name in it can be added, renamed or removed.
constexpr fs::perms kReadAndEnter =
    kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

// Points the store at another list, a new one, with the entries it held.
void SwitchKeeping(CUrlStore& store, const char* path) {
    ASSERT_TRUE(store.SwitchList(path)) << store.TakeLoadProblems().str();
    // The callers have filled the store with generation 1 before, so this gives it back the same
    // entries and the later check for generation 1 still holds.
    generation::Fill(store, 1);
}

TEST_F(RefusalTest, ARefusedSaveChangesNothingAndTheStoreWorksOn) {
    struct Case {
        const char* label;
        // Runs with the case's folder as the current one, hence the relative names.
        std::function<void(CUrlStore&)> prepare;
        CUrlStore::FileSelector file;
        CFileException::Cause cause;
    };
    const Case cases[] = {
        {"read-only list file", [](CUrlStore&) { fs::permissions("url.qvl", kReadOnly); },
         CUrlStore::FILE_LIST, CFileException::readOnly},
        {"read-only settings file", [](CUrlStore&) { fs::permissions("url.ini", kReadOnly); },
         CUrlStore::FILE_SETTINGS, CFileException::readOnly},
        {"list file in a folder that became a regular file",
         [](CUrlStore& store) {
             fs::create_directory("plain");
             SwitchKeeping(store, "plain/url.qvl");
             // With a regular file under the folder's name, the list's path leads through
             // something that is not a folder.
             fs::remove_all("plain");
             writeFile("plain", "a file");
         },
         CUrlStore::FILE_LIST, CFileException::badPath},
        {"list file that became a folder",
         [](CUrlStore& store) {
             SwitchKeeping(store, "folder.qvl");
             // Does nothing when there is no such file, so the case does not depend on whether
             // switching created one.
             fs::remove("folder.qvl");
             fs::create_directory("folder.qvl");
         },
         CUrlStore::FILE_LIST, CFileException::notRegularFile},
    };
    int refused = 0;
    int changed = 0;
    for (const Case& c : cases) {
        const fs::path folder = m_folder / c.label;
        fs::create_directory(folder);
        fs::current_path(folder);
        PutGeneration(0);
        CUrlStore store;
        // The store now differs from the files on disk, so a save that went through would show in
        // the snapshot.
        generation::Fill(store, 1);
        c.prepare(store);
        // Taken after prepare, whose own changes to the folder must not count as the save's.
        const std::string before = SnapshotOf(folder);
        try {
            store.Save(c.file);
            ADD_FAILURE() << c.label << ": the save was not refused";
        } catch (const CFileException& error) {
            // Adds one only for the expected cause; a refusal for another reason is not counted.
            refused += error.m_cause == c.cause;
            EXPECT_EQ(error.m_cause, c.cause) << c.label;
        }
        changed += SnapshotOf(folder) != before || !generation::Holds(store, 1);
        EXPECT_EQ(SnapshotOf(folder), before) << c.label;
        EXPECT_TRUE(generation::Holds(store, 1)) << c.label;

        // The same store, after its refusal, must still be able to write the same entries to a
        // path that works.
        SwitchKeeping(store, "elsewhere.qvl");
        store.Save(CUrlStore::FILE_LIST);
        // Compared inside EXPECT_TRUE, so that a failure does not print both lists in full.
        EXPECT_TRUE(readFile("elsewhere.qvl") == generation::ListBytes(1)) << c.label;
    }
    std::printf("figure: saves to read-only files and impossible paths: %d of %zu refused, %d "
                "changed the disk or the store\n",
                refused, std::size(cases), changed);
}

// Names that must be neither read nor written, in place of the list or the settings file:
// loading tells the user and creates nothing, saving is refused, and nothing on disk
// changes. A pipe used to stop the program before its window appeared, and a link to
// /dev/zero filled its memory.
TEST_F(RefusalTest, PipesDevicesFoldersAndLinksNotToFollowAreRefusedOnLoadAndSave) {
    struct Case {
        const char* label;
        const char* name;
        std::function<void(const fs::path&)> make;
        CFileException::Cause cause;
        const char* reason; // what loading tells after the file's name
        // Set where the case has to give a file to another user.
        bool bRootOnly = false;
    };
    const char* const kNotAFile =
        "通常のファイルではない (フォルダー、デバイス、パイプなど) ため、読み書きしません。";
    const Case cases[] = {
        {"pipe as the list", "url.qvl", [](const fs::path& at) { mkfifo(at.c_str(), 0666); },
         CFileException::notRegularFile, kNotAFile},
        {"pipe as the settings", "url.ini", [](const fs::path& at) { mkfifo(at.c_str(), 0666); },
         CFileException::notRegularFile, kNotAFile},
        {"link to /dev/zero", "url.qvl",
         [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
         CFileException::notRegularFile, kNotAFile},
        {"folder as the list", "url.qvl", [](const fs::path& at) { fs::create_directory(at); },
         CFileException::notRegularFile, kNotAFile},
        {"link to nothing", "url.qvl",
         [](const fs::path& at) {
             // The folder the link points into exists, so a save that followed the link could
             // create the file there, and the snapshot would show it.
             fs::create_directory(at.parent_path() / "chosen");
             fs::create_symlink(at.parent_path() / "chosen" / "path.qvl", at);
         },
         CFileException::danglingLink,
         "シンボリックリンクの指す先にファイルがありません。"
         "リンクをたどってファイルを作ることはしません。"},
        {"another user's link to our list", "url.qvl",
         [](const fs::path& at) {
             // The link leads to a valid list of our own, which leaves the link's owner as the
             // reason to refuse it.
             writeFile(at.parent_path() / "victim.qvl", generation::ListBytes(0));
             fs::create_symlink("victim.qvl", at);
             // lchown changes the owner of the link itself; chown would follow it and give away
             // the list.
             lchown(at.c_str(), 65534, 65534);
         },
         CFileException::foreignLink,
         "ほかのユーザーのシンボリックリンクのため、たどらずにそのままにしました。", true},
    };
    int refused = 0;
    // Counts two for each case that runs, its load and its save: 12 for the six cases as root, 10
    // when the last one is skipped.
    int tried = 0;
    int changed = 0;
    for (const Case& c : cases) {
        if (c.bRootOnly && geteuid() != 0) {
            std::printf("skipped: %s (giving a link to another user takes root)\n", c.label);
            continue;
        }
        // tried grows by two per case, so the folders are named 0, 2, 4 and so on, and none is
        // used twice.
        const fs::path folder = m_folder / std::to_string(tried);
        fs::create_directory(folder);
        fs::current_path(folder);
        PutGeneration(0);
        // Frees the name, since neither a pipe nor a link can be made where a file already exists.
        fs::remove(c.name);
        c.make(folder / c.name);
        const CUrlStore::FileSelector file =
            c.name == std::string("url.qvl") ? CUrlStore::FILE_LIST : CUrlStore::FILE_SETTINGS;
        // The whole text must match, so the other file of the pair has to load without a
        // complaint.
        const std::string expected =
            "ファイル \"" + (folder / c.name).string() + "\" : " + c.reason;
        const std::string before = SnapshotOf(folder);

        CUrlStore store;
        tried += 2;
        const std::string problems = store.TakeLoadProblems().str();
        refused += problems == expected;
        EXPECT_EQ(problems, expected) << c.label;
        try {
            // A save that is not refused throws nothing and fails no check here, but it leaves
            // refused behind tried, which the comparison after the loop reports.
            store.Save(file);
        } catch (const CFileException& error) {
            refused += error.m_cause == c.cause;
            EXPECT_EQ(error.m_cause, c.cause) << c.label;
        }
        EXPECT_EQ(SnapshotOf(folder), before) << c.label;
        changed += SnapshotOf(folder) != before;
    }
    EXPECT_EQ(refused, tried);
    std::printf("figure: pipes, a device, a folder, links to nothing and other users' links as "
                "the list or settings: %d of %d loads and saves refused, %d changed the disk\n",
                refused, tried, changed);
}

// Folder permissions do not stop root, as which the suite runs in CI: there the child runs
// as nobody.
TEST_F(RefusalTest, AFolderWithoutWriteAccessRefusesBothSaves) {
    // Stays empty without root: the child then runs as the current user, whom folder permissions
    // do stop.
    std::vector<std::string> command;
    uid_t owner = getuid();
    gid_t group = getgid();
    if (geteuid() == 0) {
        command = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
        const passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        // The ids are copied at once, as getpwnam returns a record that a later call may
        // overwrite.
        owner = nobody->pw_uid;
        group = nobody->pw_gid;
        std::vector<std::string> probe = command;
        probe.push_back("true");
        if (ChildProcess::Run(probe, m_folder) != 0)
            GTEST_SKIP() << "cannot run a child as nobody here";
    }
    // The child is copied to where that user can reach it.
    fs::permissions(m_folder, kReadAndEnter | fs::perms::owner_write);
    const fs::path child = m_folder / "qm_store_child";
    fs::copy_file(QM_STORE_CHILD, child);
    fs::permissions(child, kReadAndEnter);
    // One round that saves the list first and then the settings.
    command.insert(command.end(), {child.string(), "both", "1"});

    // The files, where they exist, belong to the user and are writable; the folder is not.
    int refused = 0;
    int changed = 0;
    // Saving has to be refused both when there are files to replace and when they would have to be
    // created.
    for (const bool bFilesExist : {true, false}) {
        const fs::path folder = m_folder / (bFilesExist ? "with-files" : "without-files");
        fs::create_directory(folder);
        if (bFilesExist) {
            for (const auto& [name, bytes] : {std::pair{"url.qvl", generation::ListBytes(0)},
                                              {"url.ini", generation::SettingsBytes(0)}}) {
                writeFile(folder / name, bytes);
                // The files go to the user the child runs as, so that the folder is what refuses
                // the save. Without root this sets the owner they already have.
                ASSERT_EQ(chown((folder / name).c_str(), owner, group), 0);
            }
        }
        // Comes after the files are written, because without root this test could not create them
        // in a closed folder either.
        fs::permissions(folder, kReadAndEnter);
        const std::string before = SnapshotOf(folder);
        const int result = ChildProcess::Run(command, folder);
        // The child returns 10 * n plus the code of its first failed save, so a refusal in round 1
        // with accessDenied gives 10 + accessDenied. That speaks for the first refused file; the
        // snapshot shows that the other was not written either. A store changed by the refusal
        // would return 100 instead.
        refused += result == 10 + CFileException::accessDenied;
        changed += SnapshotOf(folder) != before;
        EXPECT_EQ(result, 10 + CFileException::accessDenied) << folder;
        EXPECT_EQ(SnapshotOf(folder), before) << folder;
        // Gives write access back, without which the owner could not delete what is in the folder.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    }
    std::printf("figure: saves in folders without write access: %d of 2 children refused both "
                "files, %d changed the disk\n",
                refused, changed);
}

} // namespace
