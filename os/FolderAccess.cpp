#include "os/FolderAccess.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include <acl/libacl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>

namespace {

// The group is the owner's primary group, and no one else is in it.
bool GroupOfOwnerAlone(gid_t group, uid_t owner, const GroupUsers& groupUsers) {
    const passwd* user = ::getpwuid(owner);
    if (!user || user->pw_gid != group)
        return false;
    const std::vector<uid_t> users = groupUsers(group);
    return std::ranges::all_of(users, [owner](uid_t uid) { return uid == owner; });
}

bool MayWrite(acl_entry_t entry) {
    acl_permset_t permissions = nullptr;
    return acl_get_permset(entry, &permissions) == 0 && acl_get_perm(permissions, ACL_WRITE) == 1;
}

// The ACL's entries: a named user or group, or the owning group, may write only within the
// mask, which the mode's group bits show.
bool OthersMayWrite(acl_t acl, const struct stat& status, const GroupUsers& groupUsers) {
    bool bMaskWrites = true;
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1;
         which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (acl_get_tag_type(entry, &tag) == 0 && tag == ACL_MASK)
            bMaskWrites = MayWrite(entry);
    }
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1;
         which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (acl_get_tag_type(entry, &tag) != 0 || !MayWrite(entry))
            continue;
        if (tag == ACL_OTHER)
            return true;
        if (!bMaskWrites || (tag != ACL_USER && tag != ACL_GROUP && tag != ACL_GROUP_OBJ))
            continue;
        const std::unique_ptr<void, decltype(&acl_free)> qualifier(
            tag == ACL_GROUP_OBJ ? nullptr : acl_get_qualifier(entry), &acl_free);
        if (tag == ACL_USER) {
            const uid_t uid = *static_cast<const uid_t*>(qualifier.get());
            if (uid != status.st_uid && uid != 0)
                return true;
            continue;
        }
        const gid_t group =
            tag == ACL_GROUP_OBJ ? status.st_gid : *static_cast<const gid_t*>(qualifier.get());
        if (!GroupOfOwnerAlone(group, status.st_uid, groupUsers))
            return true;
    }
    return false;
}

} // namespace

// The user and group databases are walked with the C library's own cursor: one walk at a time.
std::vector<uid_t> SystemGroupUsers(gid_t group) {
    static std::mutex walking;
    const std::lock_guard lock(walking);
    std::vector<uid_t> users;
    if (const ::group* entry = ::getgrgid(group)) {
        std::vector<std::string> members;
        for (char** member = entry->gr_mem; *member; ++member)
            members.emplace_back(*member);
        for (const std::string& name : members) {
            const passwd* user = ::getpwnam(name.c_str());
            // A member without an account is someone all the same.
            users.push_back(user ? user->pw_uid : static_cast<uid_t>(-1));
        }
    }
    ::setpwent();
    while (const passwd* user = ::getpwent()) {
        if (user->pw_gid == group)
            users.push_back(user->pw_uid);
    }
    ::endpwent();
    return users;
}

bool OthersMayReplace(int fd, const struct stat& status, const GroupUsers& groupUsers) {
    if (status.st_mode & S_ISVTX)
        return false;
    // The ACL of an O_PATH descriptor is read through the system's link to it.
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (const acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS)) {
        const bool bOthers = OthersMayWrite(acl, status, groupUsers);
        acl_free(acl);
        return bOthers;
    }
    // No ACLs on this file system: the mode says it all.
    return (status.st_mode & S_IWOTH) ||
           ((status.st_mode & S_IWGRP) &&
            !GroupOfOwnerAlone(status.st_gid, status.st_uid, groupUsers));
}
