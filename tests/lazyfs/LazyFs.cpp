// A test file system that holds every write in memory until its file is synced, and every
// change of a folder's names until that folder is, over a backing folder that stands for the
// disk; it can cut the power after a chosen step, each step a request that changes it.
//
//   qm_lazyfs [--cut-after=N] [--report=FILE] BACKING MOUNT-POINT
//
// Runs until it is unmounted (fusermount3 -u), writing one byte to standard output once it is
// mounted. Then the backing folder holds what the disk held: all of it after a clean
// unmount, only what was synced before the cut when the power was cut. The report lists the
// steps, one a line. Exit status 3: the file system could not be mounted here.
#define FUSE_USE_VERSION 314

#include "LazyTree.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <fuse_lowlevel.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Exit status when the arguments do not hold exactly two paths.
constexpr int kUsage = 2;
constexpr int kCannotMount = 3;

// The state of one mount. main hands its address to fuse_session_new, and each handler that needs
// it gets it back through Of. It has no lock, which holds only as long as requests are served one
// at a time.
struct Session {
    LazyTree tree;
    size_t cutAfter = 0; // 0: never
    std::vector<std::string> steps;
};

Session& Of(fuse_req_t req) {
    return *static_cast<Session*>(fuse_req_userdata(req));
}

// Done or refused, each change asked for is a step; the power goes right after the chosen one.
void Step(Session& session, const std::string& what, int error) {
    // A refused change keeps its reason in the report, as in "mkdir a (File exists)".
    session.steps.push_back(what + (error ? std::string(" (") + std::strerror(error) + ")" : ""));
    // Counted after the step is added, so the first step is 1 and a cutAfter of 0 never matches.
    // Handlers change the tree before they call Step: when step N is an fsync, its data still
    // reaches the disk before the cut.
    if (session.steps.size() == session.cutAfter)
        session.tree.CutPower();
}

// The tree gives its root node no name, so the report shows it as a dot.
std::string NameOf(const LazyTree& tree, fuse_ino_t ino) {
    return ino == LazyTree::kRoot ? "." : tree.NameOf(ino);
}

// Nothing cached in the kernel: every look at a name or a file comes here.
void ReplyEntry(fuse_req_t req, LazyTree::Id id) {
    // Zeroed, so both timeouts are 0 and the kernel asks again at the next look.
    fuse_entry_param entry{};
    entry.ino = id;
    // A constant will do, because the tree hands out each node number only once.
    entry.generation = 1;
    entry.attr = Of(req).tree.Status(id);
    fuse_reply_entry(req, &entry);
}

// An error of 0 is the reply for success.
void ReplyDone(fuse_req_t req, int error) {
    fuse_reply_err(req, error);
}

// An open with O_TRUNC then reaches SetAttributes as a change of size. Open looks at no flags, so
// a truncation folded into it would be lost. Writes gathered in the kernel would likewise change
// the number and order of the steps that --cut-after counts.
void Init(void*, fuse_conn_info* connection) {
    // Each write and each truncation comes here as a request of its own.
    connection->want &= ~(FUSE_CAP_WRITEBACK_CACHE | FUSE_CAP_ATOMIC_O_TRUNC);
}

void Lookup(fuse_req_t req, fuse_ino_t parent, const char* name) {
    LazyTree::Id found = 0;
    if (const int error = Of(req).tree.Lookup(parent, name, found))
        return ReplyDone(req, error);
    ReplyEntry(req, found);
}

// No lookup counts are kept, since the tree keeps its nodes even after their last name is gone.
// This request takes no answer, only fuse_reply_none.
void Forget(fuse_req_t req, fuse_ino_t, uint64_t) {
    fuse_reply_none(req);
}

void GetAttributes(fuse_req_t req, fuse_ino_t ino, fuse_file_info*) {
    const struct stat status = Of(req).tree.Status(ino);
    fuse_reply_attr(req, &status, 0);
}

// One request can ask for several changes at once and still counts as one step. The size goes
// first because it alone can be refused, and a refusal then leaves mode, owner and times as they
// were.
void SetAttributes(fuse_req_t req, fuse_ino_t ino, struct stat* wanted, int which,
                   fuse_file_info*) {
    Session& session = Of(req);
    LazyTree& tree = session.tree;
    int error = 0;
    if (which & FUSE_SET_ATTR_SIZE)
        error = tree.Resize(ino, static_cast<std::uint64_t>(wanted->st_size));
    if (!error && (which & FUSE_SET_ATTR_MODE))
        tree.SetMode(ino, wanted->st_mode);
    // An ID that was not asked for is passed as -1, which SetOwner leaves alone, as chown does.
    if (!error && (which & (FUSE_SET_ATTR_UID | FUSE_SET_ATTR_GID)))
        tree.SetOwner(ino, which & FUSE_SET_ATTR_UID ? wanted->st_uid : static_cast<uid_t>(-1),
                      which & FUSE_SET_ATTR_GID ? wanted->st_gid : static_cast<gid_t>(-1));
    if (!error && (which & (FUSE_SET_ATTR_ATIME | FUSE_SET_ATTR_MTIME | FUSE_SET_ATTR_ATIME_NOW |
                            FUSE_SET_ATTR_MTIME_NOW))) {
        timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        // The NOW flag is tested first because it can come together with the plain one, and the
        // time in wanted is then not the one to use. Null leaves that time as it is.
        const timespec* atime = which & FUSE_SET_ATTR_ATIME_NOW ? &now
                                : which & FUSE_SET_ATTR_ATIME   ? &wanted->st_atim
                                                                : nullptr;
        const timespec* mtime = which & FUSE_SET_ATTR_MTIME_NOW ? &now
                                : which & FUSE_SET_ATTR_MTIME   ? &wanted->st_mtim
                                                                : nullptr;
        tree.SetTimes(ino, atime, mtime);
    }
    Step(session, "setattr " + NameOf(tree, ino), error);
    if (error)
        return ReplyDone(req, error);
    const struct stat status = tree.Status(ino);
    fuse_reply_attr(req, &status, 0);
}

// The common part of create, mknod and mkdir. file is null except for create, whose answer must
// give the new entry and open the file in one reply.
void MakeNode(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode,
              fuse_file_info* file) {
    Session& session = Of(req);
    // The new node belongs to the program that made the request, not to the user running this
    // process. The kernel checks permissions against that owner.
    const fuse_ctx* caller = fuse_req_ctx(req);
    LazyTree::Id made = 0;
    const int error = session.tree.Make(parent, name, mode, caller->uid, caller->gid, made);
    Step(session, std::string(S_ISDIR(mode) ? "mkdir " : "create ") + name, error);
    if (error)
        return ReplyDone(req, error);
    if (!file)
        return ReplyEntry(req, made);
    fuse_entry_param entry{};
    entry.ino = made;
    entry.generation = 1;
    entry.attr = session.tree.Status(made);
    fuse_reply_create(req, &entry, file);
}

void Create(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode,
            fuse_file_info* file) {
    MakeNode(req, parent, name, mode, file);
}

void Mknod(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode, dev_t) {
    // The tree holds only files with bytes and folders with names, so a pipe, socket or device is
    // refused.
    if (!S_ISREG(mode))
        return ReplyDone(req, EPERM);
    MakeNode(req, parent, name, mode, nullptr);
}

void Mkdir(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode) {
    // The request carries only permission bits. The tree tells a folder by its type bits, so
    // without S_IFDIR the new node would not count as one.
    MakeNode(req, parent, name, mode | S_IFDIR, nullptr);
}

// bFolder picks the rules of rmdir or unlink: the tree answers ENOTDIR or EISDIR when the name is
// of the other kind.
void RemoveName(fuse_req_t req, fuse_ino_t parent, const char* name, bool bFolder) {
    Session& session = Of(req);
    const int error = session.tree.Remove(parent, name, bFolder);
    Step(session, std::string(bFolder ? "rmdir " : "unlink ") + name, error);
    ReplyDone(req, error);
}

void Unlink(fuse_req_t req, fuse_ino_t parent, const char* name) {
    RemoveName(req, parent, name, false);
}

void Rmdir(fuse_req_t req, fuse_ino_t parent, const char* name) {
    RemoveName(req, parent, name, true);
}

void Rename(fuse_req_t req, fuse_ino_t parent, const char* name, fuse_ino_t newParent,
            const char* newName, unsigned flags) {
    Session& session = Of(req);
    const int error = session.tree.Rename(parent, name, newParent, newName, flags);
    // An exchange moves both names, so it is reported as "rename a <-> b" and a plain move as
    // "rename a -> b".
    const char* arrow = flags & RENAME_EXCHANGE ? " <-> " : " -> ";
    Step(session, std::string("rename ") + name + arrow + newName, error);
    ReplyDone(req, error);
}

void Link(fuse_req_t req, fuse_ino_t ino, fuse_ino_t newParent, const char* newName) {
    Session& session = Of(req);
    const int error = session.tree.Link(ino, newParent, newName);
    Step(session, "link " + NameOf(session.tree, ino) + " " + newName, error);
    if (error)
        return ReplyDone(req, error);
    // A link is one more name for the same node, so the reply carries the old number.
    ReplyEntry(req, ino);
}

// Nothing is kept for an open file. Reads and writes find the node by its number, so a file stays
// usable after its last name is removed.
void Open(fuse_req_t req, fuse_ino_t, fuse_file_info* file) {
    fuse_reply_open(req, file);
}

// Fewer bytes than asked, or none, tell the kernel that the file ends there.
void Read(fuse_req_t req, fuse_ino_t ino, size_t size, off_t offset, fuse_file_info*) {
    const std::string bytes = Of(req).tree.Read(ino, static_cast<std::uint64_t>(offset), size);
    fuse_reply_buf(req, bytes.data(), bytes.size());
}

// Takes all the bytes or refuses them all, so the reply is either the full size or an error. They
// stay in memory until the file is synced.
void Write(fuse_req_t req, fuse_ino_t ino, const char* bytes, size_t size, off_t offset,
           fuse_file_info*) {
    Session& session = Of(req);
    const int error = session.tree.Write(ino, static_cast<std::uint64_t>(offset), {bytes, size});
    Step(session,
         "write " + NameOf(session.tree, ino) + " " + std::to_string(size) + " bytes at " +
             std::to_string(offset),
         error);
    if (error)
        return ReplyDone(req, error);
    fuse_reply_write(req, size);
}

// Answers flush and release. Closing a file syncs nothing: what was written and not synced is lost
// if the power is cut afterwards.
void Done(fuse_req_t req, fuse_ino_t, fuse_file_info*) {
    ReplyDone(req, 0);
}

// The int that tells fdatasync from fsync is not used, so both sync bytes and attributes. After a
// cut the tree ignores the call but the answer is still success, so the program under test runs on
// without noticing.
void SyncFile(fuse_req_t req, fuse_ino_t ino, int, fuse_file_info*) {
    Session& session = Of(req);
    session.tree.SyncFile(ino);
    Step(session, "fsync " + NameOf(session.tree, ino), 0);
    ReplyDone(req, 0);
}

// The names as they are when the folder is opened.
using Listing = std::vector<std::pair<std::string, LazyTree::Id>>;

// The list is a copy owned by file->fh until ReleaseFolder deletes it. Names made or removed while
// a program reads the folder therefore do not shift the offsets.
void OpenFolder(fuse_req_t req, fuse_ino_t ino, fuse_file_info* file) {
    file->fh = reinterpret_cast<std::uint64_t>(new Listing(Of(req).tree.Entries(ino)));
    fuse_reply_open(req, file);
}

// Offset 0 is ".", 1 is ".." and the listing starts at 2. Each entry carries the offset of the
// next: listing[0] carries 3, and a call with offset 3 goes on with listing[1]. An empty reply
// marks the end.
void ReadFolder(fuse_req_t req, fuse_ino_t ino, size_t size, off_t offset, fuse_file_info* file) {
    const Listing& listing = *reinterpret_cast<const Listing*>(file->fh);
    std::vector<char> buffer(size);
    size_t used = 0;
    for (size_t at = static_cast<size_t>(offset); at < listing.size() + 2; ++at) {
        const std::string name = at == 0 ? "." : at == 1 ? ".." : listing[at - 2].first;
        struct stat status {};
        status.st_ino = at < 2 ? ino : listing[at - 2].second;
        status.st_mode = at < 2 ? S_IFDIR : Of(req).tree.Status(status.st_ino).st_mode;
        // Returns the space the entry needs even when it does not fit, and then adds nothing. The
        // entry is left for the next call, which starts at its offset.
        const size_t entry = fuse_add_direntry(req, buffer.data() + used, size - used, name.c_str(),
                                               &status, static_cast<off_t>(at + 1));
        if (entry > size - used)
            break;
        used += entry;
    }
    fuse_reply_buf(req, buffer.data(), used);
}

void ReleaseFolder(fuse_req_t req, fuse_ino_t, fuse_file_info* file) {
    delete reinterpret_cast<Listing*>(file->fh);
    ReplyDone(req, 0);
}

// Syncs the folder's names, and the mode and owner of what they name. The bytes of the files
// inside need a SyncFile of their own.
void SyncFolder(fuse_req_t req, fuse_ino_t ino, int, fuse_file_info*) {
    Session& session = Of(req);
    session.tree.SyncFolder(ino);
    Step(session, "fsync folder " + NameOf(session.tree, ino), 0);
    ReplyDone(req, 0);
}

void FileSystemStatus(fuse_req_t req, fuse_ino_t) {
    struct statvfs status {};
    // Fixed figures that do not fall as data is written: 2^24 blocks of 4096 bytes make 64 GiB,
    // all of it free.
    status.f_bsize = status.f_frsize = 4096;
    status.f_blocks = status.f_bfree = status.f_bavail = 1u << 24;
    status.f_files = status.f_ffree = status.f_favail = 1u << 20;
    status.f_namemax = 255;
    fuse_reply_statfs(req, &status);
}

// No extended attributes, links or locks of its own: the kernel answers for those.
const fuse_lowlevel_ops kOperations = [] {
    // Operations not set here stay null, and libfuse then gives its own default answer.
    fuse_lowlevel_ops operations{};
    operations.init = Init;
    operations.lookup = Lookup;
    operations.forget = Forget;
    operations.getattr = GetAttributes;
    operations.setattr = SetAttributes;
    operations.mknod = Mknod;
    operations.mkdir = Mkdir;
    operations.unlink = Unlink;
    operations.rmdir = Rmdir;
    operations.rename = Rename;
    operations.link = Link;
    operations.open = Open;
    operations.read = Read;
    operations.write = Write;
    operations.flush = Done;
    operations.release = Done;
    operations.fsync = SyncFile;
    operations.opendir = OpenFolder;
    operations.readdir = ReadFolder;
    operations.releasedir = ReleaseFolder;
    operations.fsyncdir = SyncFolder;
    operations.statfs = FileSystemStatus;
    operations.create = Create;
    return operations;
}();

} // namespace

// Reads the backing folder into the tree, mounts it, serves requests until the unmount and then
// writes out what is left. Returns 0 when the loop ended well and the ready byte was written,
// otherwise 1, or one of the two statuses above when it could not start.
int main(int argc, char** argv) {
    size_t cutAfter = 0;
    std::string report;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // 12 and 9 are the lengths of the two prefixes: "--cut-after=40" leaves "40".
        if (arg.starts_with("--cut-after="))
            cutAfter = std::stoul(arg.substr(12));
        else if (arg.starts_with("--report="))
            report = arg.substr(9);
        else
            paths.push_back(arg);
    }
    if (paths.size() != 2)
        return kUsage;
    Session session{LazyTree(paths[0]), cutAfter, {}};

    // With default_permissions the kernel checks mode and owner itself, which is why no handler
    // does.
    std::string options = "default_permissions,fsname=qm_lazyfs,subtype=qm_lazyfs";
    char* args[] = {argv[0], const_cast<char*>("-o"), options.data()};
    fuse_args fuseArgs = FUSE_ARGS_INIT(3, args);
    fuse_session* fuse = fuse_session_new(&fuseArgs, &kOperations, sizeof kOperations, &session);
    if (!fuse)
        return kCannotMount;
    // With these handlers an interrupt or termination signal ends the loop instead of the process,
    // so the unmount, the last sync and the report still follow.
    if (fuse_set_signal_handlers(fuse) != 0 || fuse_session_mount(fuse, paths[1].c_str()) != 0) {
        fuse_session_destroy(fuse);
        return kCannotMount;
    }
    // Sent once the mount is in place, so whoever waits for the byte can start using it. write
    // goes around the buffer of stdout, which could hold the byte back.
    const bool bTold = ::write(STDOUT_FILENO, "m", 1) == 1;
    // One request at a time, in the order the kernel sends them.
    const int result = fuse_session_loop(fuse);
    fuse_session_unmount(fuse);
    fuse_remove_signal_handlers(fuse);
    fuse_session_destroy(fuse);

    // No request can come any more, so this is the sync of a clean unmount. After a cut it does
    // nothing, and the backing folder stays as the cut left it.
    session.tree.SyncAll();
    if (!report.empty()) {
        std::ofstream out(report);
        // Line N of the report is step N, the number to pass to --cut-after to stop right after
        // it.
        for (const std::string& step : session.steps)
            out << step << "\n";
    }
    return bTold && result == 0 ? 0 : 1;
}
