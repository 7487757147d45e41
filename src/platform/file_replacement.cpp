#include "platform/file_replacement.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace file_replacement {
namespace {

constexpr std::string_view TemporaryMark = ".quorvel-";
constexpr std::size_t UniqueLength = 6;
constexpr std::size_t DefaultNameMax = 255;
constexpr int MaxLinkHops = 40;
constexpr int MaxCreateAttempts = 100;
constexpr std::string_view NoReaderReason = "No program is reading from the pipe";
constexpr std::string_view ContentReason = "The file does not hold what was written";
constexpr std::string_view LockedReason = "Another program is writing to the file";
// How often a writer in place looks whether the lock has come free, and how
// often it starts again when the name came to mean another file meanwhile.
constexpr std::chrono::milliseconds LockPoll{10};
constexpr int MaxTargetChanges = 10;

std::chrono::milliseconds lockWait = LockWait;

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    void Reset(int fd = -1)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now and says whether the system took the last writes.
    int Close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

bool Fail(Failure* failure, int error, const std::string& path, std::string_view reason = {})
{
    if (failure) *failure = {error, path, std::string(reason)};
    return false;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::size_t NameMaxIn(const std::string& folder)
{
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? std::size_t(limit) : DefaultNameMax;
}

std::size_t KeptNameLength(std::string_view name, std::size_t nameMax)
{
    const std::size_t room =
        nameMax > 1 + TemporaryMark.size() + UniqueLength ? nameMax - 1 - TemporaryMark.size() - UniqueLength : 0;
    std::size_t kept = std::min(name.size(), room);
    // A continuation byte would leave half a character behind.
    while (kept > 0 && kept < name.size() && (std::uint8_t(name[kept]) & 0xC0) == 0x80) --kept;
    return kept;
}

bool IsUniquePart(std::string_view text)
{
    if (text.size() != UniqueLength) return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::string RandomUnique()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[UniqueLength] = {};
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
        // Without the random source the clock and the process still tell writers apart.
        auto seed = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    (std::uint64_t(::getpid()) << 32);
        for (auto& byte : random) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            byte = static_cast<unsigned char>(seed >> 56);
        }
    }
    std::string unique;
    for (unsigned char byte : random) unique += Letters[byte % (sizeof Letters - 1)];
    return unique;
}

// What a write of a path reaches: its symbolic links followed to the end, so
// that the links stay and what they point to is written.
struct Target {
    std::string path;
    bool exists = false;
    struct stat status {};
};

bool FindTarget(const std::string& path, Target& target, Failure* failure)
{
    std::string current = path;
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0) {
            if (errno != ENOENT) return Fail(failure, errno, path);
            target = {current, false, {}};
            return true;
        }
        if (!S_ISLNK(status.st_mode)) {
            target = {current, true, status};
            return true;
        }
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0) return Fail(failure, errno, path);
        if (std::size_t(length) >= link.size()) return Fail(failure, ENAMETOOLONG, path);
        const std::string pointsTo(link.data(), std::size_t(length));
        current = pointsTo.starts_with('/') ? pointsTo : FolderOf(current) + '/' + pointsTo;
    }
    return Fail(failure, ELOOP, path);
}

int WriteAll(int fd, std::string_view bytes, bool positioned)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t count = positioned ? ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done))
                                         : ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        if (count == 0) return ENOSPC;
        done += std::size_t(count);
    }
    return 0;
}

// Everything the file holds, from its start; 0 or the system's error.
int ReadAll(int fd, std::string& content, std::size_t expected)
{
    content.assign(expected + 1, '\0');  // one more, to see a longer file
    std::size_t done = 0;
    for (;;) {
        if (done == content.size()) content.resize(content.size() * 2);
        const ssize_t count = ::pread(fd, content.data() + done, content.size() - done, off_t(done));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        if (count == 0) break;
        done += std::size_t(count);
    }
    content.resize(done);
    return 0;
}

// What ConfirmContent answers when the file reads back other bytes than were
// written; the failure shows it as an I/O error with a text of our own.
constexpr int ContentDiffers = -1;

// Syncs and reads the file back: 0 when it holds `bytes` and nothing more, and
// they pass `check`; else the system's error, or ContentDiffers.
int ConfirmContent(int fd, std::string_view bytes, const ContentCheck& check)
{
    if (::fsync(fd) != 0) return errno;
    std::string content;
    if (const int error = ReadAll(fd, content, bytes.size())) return error;
    if (content != bytes || (check && !check(content))) return ContentDiffers;
    return 0;
}

bool FailOnError(Failure* failure, int error, const std::string& path, std::string reason = {})
{
    if (error != ContentDiffers) return Fail(failure, error, path, reason);
    return Fail(failure, EIO, path, std::string(ContentReason) + reason);
}

// Removes the hidden files that writers of `target` left when they were
// killed. A writer at work holds its file locked, so a file that can be
// locked has no writer any more.
void RemoveLeftovers(const std::string& target)
{
    const std::string folder = FolderOf(target);
    const std::string name = NameOf(target);
    const std::size_t kept = KeptNameLength(name, NameMaxIn(folder));
    const std::string start = '.' + name.substr(0, kept) + std::string(TemporaryMark);
    std::vector<std::string> found;
    {
        std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(folder.c_str()), ::closedir);
        if (!entries) return;
        while (const dirent* entry = ::readdir(entries.get())) {
            const std::string_view entryName(entry->d_name);
            if (entryName.starts_with(start) && IsUniquePart(entryName.substr(start.size())))
                found.emplace_back(entryName);
        }
    }
    for (const std::string& leftover : found) {
        const std::string path = folder + '/' + leftover;
        Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd.Valid()) fd.Reset(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {};
        struct stat named {};
        if (!fd.Valid() || ::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue;
        if (::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlink(path.c_str());
    }
}

// A new hidden file beside `target`, locked while it is written; 0 or the
// system's error.
int CreateTemporary(const std::string& target, mode_t mode, std::string& created, Descriptor& fd)
{
    const std::string folder = FolderOf(target);
    const std::size_t nameMax = NameMaxIn(folder);
    for (int attempt = 0; attempt < MaxCreateAttempts; ++attempt) {
        created = folder + '/' + TemporaryName(NameOf(target), RandomUnique(), nameMax);
        fd.Reset(::open(created.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd.Valid()) {
            ::flock(fd.Get(), LOCK_EX);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// The new file gets the owner, group and mode of the file it replaces; false
// when the system does not let it have them.
bool TakeAttributes(int fd, const struct stat& earlier)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if ((now.st_uid != earlier.st_uid || now.st_gid != earlier.st_gid) &&
        ::fchown(fd, earlier.st_uid, earlier.st_gid) != 0)
        return false;
    return ::fchmod(fd, earlier.st_mode & 07777) == 0;
}

enum class NewFile { Written, Failed, InPlaceInstead };

// Writes a new hidden file beside the target and renames it into place once
// it reads back whole. `earlier` is the file it replaces, if any: where the
// folder takes no new file or the new one cannot have the earlier file's
// owner and group, the caller writes in place instead.
NewFile WriteNewFile(const Target& target, std::string_view bytes, const std::string& shown, Failure* failure,
                     const ContentCheck& check)
{
    std::string temporary;
    Descriptor fd;
    if (const int error = CreateTemporary(target.path, target.exists ? 0600 : 0666, temporary, fd)) {
        if (target.exists && (error == EACCES || error == EPERM)) return NewFile::InPlaceInstead;
        Fail(failure, error, FolderOf(target.path));
        return NewFile::Failed;
    }
    if (target.exists && !TakeAttributes(fd.Get(), target.status)) {
        ::unlink(temporary.c_str());
        return NewFile::InPlaceInstead;
    }
    int error = WriteAll(fd.Get(), bytes, true);
    if (error == 0) error = ConfirmContent(fd.Get(), bytes, check);
    if (error == 0 && ::rename(temporary.c_str(), target.path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        FailOnError(failure, error, error == EACCES || error == EPERM ? FolderOf(target.path) : shown);
        return NewFile::Failed;
    }
    return NewFile::Written;
}

// Takes the lock that a writer in place holds while it reads, writes, reads
// back and puts back, waiting for another writer up to the lock wait. 0, or
// EWOULDBLOCK when the wait ran out. A file system without such locks is
// written without one, as it was before it had them.
int LockForWritingInPlace(int fd)
{
    const auto deadline = std::chrono::steady_clock::now() + lockWait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return 0;
        if (std::chrono::steady_clock::now() >= deadline) return EWOULDBLOCK;
        std::this_thread::sleep_for(LockPoll);
    }
}

// Whether `path` still names the file open at `fd`: a writer that waited for
// the lock may find another file there, put in place meanwhile.
bool StillNamed(int fd, const std::string& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

enum class Outcome { Done, Failed, TargetChanged };
// The outcome of a step once Fail or FailOnError has said why it failed.
Outcome Failed(bool) { return Outcome::Failed; }

// Writes over the file itself, so that its other names, its owner and group
// see the new content; the earlier content is kept in memory and put back
// when the write or its read-back fails. All of it under the file's lock, so
// that another writer in place neither reads a half-written file as the
// earlier content nor puts back over this one.
Outcome WriteInPlace(const Target& target, std::string_view bytes, const std::string& shown, Failure* failure,
                     const ContentCheck& check)
{
    Descriptor fd(::open(target.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid()) return Failed(Fail(failure, errno, shown));
    if (const int error = LockForWritingInPlace(fd.Get())) return Failed(Fail(failure, error, shown, LockedReason));
    if (!StillNamed(fd.Get(), target.path)) return Outcome::TargetChanged;
    std::string earlier;
    if (const int error = ReadAll(fd.Get(), earlier, std::size_t(target.status.st_size)))
        return Failed(Fail(failure, error, shown));
    // Written over from the start and only then cut to length: the file never
    // needs more room than the larger of the two contents.
    int error = WriteAll(fd.Get(), bytes, true);
    if (error == 0 && ::ftruncate(fd.Get(), off_t(bytes.size())) != 0) error = errno;
    if (error == 0) error = ConfirmContent(fd.Get(), bytes, check);
    if (error == 0) return Outcome::Done;
    const bool putBack = WriteAll(fd.Get(), earlier, true) == 0 && ::ftruncate(fd.Get(), off_t(earlier.size())) == 0 &&
                         ::fsync(fd.Get()) == 0;
    if (putBack) return Failed(FailOnError(failure, error, shown));
    const std::string notPutBack = "; the file could not be put back as it was";
    if (error == ContentDiffers) return Failed(FailOnError(failure, error, shown, notPutBack));
    return Failed(Fail(failure, error, shown, std::strerror(error) + notPutBack));
}

// A reader that goes away fails the write (EPIPE) instead of ending the
// program with its signal.
int WriteToStream(int fd, std::string_view bytes)
{
    sigset_t pipeSignal{}, previous{};
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const int error = WriteAll(fd, bytes, false);
    if (error == EPIPE && !sigismember(&previous, SIGPIPE)) {
        const timespec now{};
        while (::sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) continue;
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return error;
}

// A pipe or a device is written in place and never read back: a pipe gives
// nothing back, and a device may not.
bool WriteStream(const Target& target, std::string_view bytes, const std::string& shown, Failure* failure)
{
    // Opened without waiting: a pipe that nothing reads would hold the program for good.
    Descriptor fd(::open(target.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid()) {
        const int error = errno;
        return Fail(failure, error, shown, error == ENXIO && S_ISFIFO(target.status.st_mode) ? NoReaderReason : "");
    }
    // Something reads: from here on the writes wait for it, as they would for any program.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
    int error = WriteToStream(fd.Get(), bytes);
    const int closed = fd.Close();
    if (error == 0) error = closed;
    return error == 0 || Fail(failure, error, shown);
}

// Whether the user may write the file at all, asked the way writing it in
// place would ask; opening for writing changes nothing yet.
bool MayWrite(const Target& target, const std::string& shown, Failure* failure)
{
    Descriptor probe(::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    return probe.Valid() || Fail(failure, errno, shown);
}

Outcome ReplaceRegularFile(const Target& target, std::string_view bytes, const std::string& shown, Failure* failure,
                           const ContentCheck& check)
{
    if (target.exists && !MayWrite(target, shown, failure)) return Outcome::Failed;
    RemoveLeftovers(target.path);
    if (target.exists && target.status.st_nlink > 1) return WriteInPlace(target, bytes, shown, failure, check);
    switch (WriteNewFile(target, bytes, shown, failure, check)) {
    case NewFile::Written: return Outcome::Done;
    case NewFile::Failed: return Outcome::Failed;
    case NewFile::InPlaceInstead: break;
    }
    return WriteInPlace(target, bytes, shown, failure, check);
}

}  // namespace

std::string TemporaryName(std::string_view name, std::string_view unique, std::size_t nameMax)
{
    std::string temporary = ".";
    temporary += name.substr(0, KeptNameLength(name, nameMax));
    temporary += TemporaryMark;
    temporary += unique;
    return temporary;
}

bool Replace(const std::string& path, std::string_view bytes, Failure* failure, const ContentCheck& check)
{
    // The name is looked up again when it came to mean another file while
    // this writer waited for the lock of the one it named before.
    for (int attempt = 0; attempt < MaxTargetChanges; ++attempt) {
        Target target;
        if (!FindTarget(path, target, failure)) return false;
        if (target.exists && !S_ISREG(target.status.st_mode)) {
            if (S_ISDIR(target.status.st_mode)) return Fail(failure, EISDIR, path);
            return WriteStream(target, bytes, path, failure);
        }
        const Outcome outcome = ReplaceRegularFile(target, bytes, path, failure, check);
        if (outcome != Outcome::TargetChanged) return outcome == Outcome::Done;
    }
    return Fail(failure, EWOULDBLOCK, path, LockedReason);
}

void SetLockWaitForTesting(std::chrono::milliseconds wait) { lockWait = wait; }

bool Replaceable(const std::string& path, Failure* failure)
{
    Target target;
    if (!FindTarget(path, target, failure)) return false;
    if (S_ISDIR(target.status.st_mode)) return Fail(failure, EISDIR, path);
    if (target.exists) return !S_ISREG(target.status.st_mode) || MayWrite(target, path, failure);
    const std::string folder = FolderOf(target.path);
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return Fail(failure, errno, folder);
    if (!S_ISDIR(status.st_mode)) return Fail(failure, ENOTDIR, folder);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return Fail(failure, errno, folder);
    return true;
}

}  // namespace file_replacement
