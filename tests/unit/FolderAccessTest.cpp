// Who besides a folder's owner and root may replace its entries: its mode, its ACL, and
// every user of a group that may write, whether the group lists them or is their primary group.

#include "os/FolderAccess.h"

#include "tests/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace {

using FolderAccess = TempFolderTest;

constexpr uid_t kOther = 65534;

struct AccessCase {
    const char* name;
    mode_t mode;
    const char* acl;          // setfacl's entries added to the mode's; null for none
    std::vector<uid_t> users; // of every group, beside the folder's owner
    bool bOthers;
};

TEST_F(FolderAccess, OthersMayReplaceWhatTheModeTheAclOrTheGroupsLetThemWrite) {
    if (std::system("setfacl --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs setfacl (Debian package acl)";
    const uid_t owner = geteuid();
    const AccessCase cases[] = {
        {"the owner's alone", 0700, nullptr, {}, false},
        {"others may write", 0757, nullptr, {}, true},
        {"others may write, sticky", 01777, nullptr, {}, false},
        {"the owner's own group, the owner alone in it", 0770, nullptr, {}, false},
        {"the owner's own group, another user's primary group too", 0770, nullptr, {kOther}, true},
        {"another user may write by the ACL", 0755, "u:65534:rwx", {}, true},
        {"another user's ACL entry outside the mask", 0755, "u:65534:rwx,m::r-x", {}, false},
        {"another user may only read by the ACL", 0755, "u:65534:r-x", {}, false},
        {"the owner's own group by the ACL, the owner alone in it", 0750, "g::rwx", {}, false},
        {"the owner's own group by the ACL, another user in it", 0750, "g::rwx", {kOther}, true},
        {"another group may write by the ACL", 0755, "g:65534:rwx", {}, true},
        {"root may write by the ACL", 0755, "u:0:rwx", {}, false},
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = (m_folder / "f").string();
        std::filesystem::remove_all(folder);
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
        if (c.acl) {
            ASSERT_EQ(std::system(("setfacl -m " + std::string(c.acl) + " " + folder).c_str()), 0);
        }
        const int fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat status {};
        ASSERT_EQ(fstat(fd, &status), 0);
        const GroupUsers users = [&](gid_t) {
            std::vector<uid_t> all = c.users;
            all.push_back(owner);
            return all;
        };
        EXPECT_EQ(OthersMayReplace(fd, status, users), c.bOthers);
        close(fd);
    }
}

// nogroup lists no members; nobody is in it as its primary group.
TEST(GroupUsersTest, AreTheListedMembersAndThoseWhosePrimaryGroupItIs) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "needs the user nobody";
    const std::vector<uid_t> users = SystemGroupUsers(nobody->pw_gid);
    EXPECT_NE(std::find(users.begin(), users.end(), nobody->pw_uid), users.end());
}

} // namespace
