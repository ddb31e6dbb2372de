#pragma once

#include <functional>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

// The users in a group: those it lists as members and those whose primary group it is, whom
// the group database does not list.
using GroupUsers = std::function<std::vector<uid_t>(gid_t group)>;
std::vector<uid_t> SystemGroupUsers(gid_t group);

// Whether anyone but the owner of the folder open at fd (O_PATH will do) and root may add,
// rename or remove its entries: another user or group its access ACL lets write (within the
// ACL's mask), others its mode lets write, and every user of a group that may write, unless
// that group is the owner's own with the owner alone in it, where umask 002 is the rule. A
// sticky folder lets each remove only their own entries.
bool OthersMayReplace(int fd, const struct stat& status,
                      const GroupUsers& groupUsers = SystemGroupUsers);
