/*
 * Puts a writer through a table of file cases and checks on the disk what each write did. For each
 * case that can run here, RunWriterCases makes the files under the process's own ids, records
 * their state with Look, writes as the chosen user under a time limit, then calls Judge. Made
 * carries the paths, the expected refusal and any helper from step to step, so a pipe reader or a
 * lock holder lives until the judging is over. Identity, alarm and lock wait are state of the
 * whole process, so the cases run one after another and scoped objects put each of these back.
 */
#include "support/file_writer_cases.h"

#include "platform/file_replacement.h"
#include "platform/host.h"
#include "support/file_bytes.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <memory>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A refused write must leave exactly these bytes, so a file that was emptied or half written shows
// up in Judge.
const QByteArray Earlier = "the earlier content of the file\r\n";
// The group of the case of a file of another group; the writer is a member
// of it while it writes.
constexpr gid_t OtherGroup = 100;
// Bounds both the write itself (the alarm) and each wait of the pipe reader, which polls for 60 *
// 1000 = 60000 ms.
constexpr unsigned WriteTimeLimitSeconds = 60;

// The result is a temporary: its constData() is good only until the end of the full expression
// that calls this.
QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Who writes. Root writes as "nobody", taking only the effective ids so that
// it gets its own back; a user who is not root writes as itself and cannot
// make the cases that need files of another owner.
struct Writer {
    uid_t uid = 0;
    gid_t gid = 0;
    // True only when root found a "nobody" it can switch to; otherwise ActingAs does nothing.
    bool changesIdentity = false;
    // Whether mode bits can stop this writer. It is false for root left without a "nobody", and
    // the cases that expect EACCES are then skipped.
    bool meetsPermissions = false;
};

// Tries the switch to "nobody" and back before promising it, since a process with effective id 0
// may still be denied seteuid, as in some containers.
Writer ChooseWriter()
{
    const Writer self{::getuid(), ::getgid(), false, ::geteuid() != 0};
    const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (!nobody || ::seteuid(nobody->pw_uid) != 0) return self;
    // Going on as "nobody" would make the later steps fail for the wrong reason, so the run ends
    // here.
    if (::seteuid(0) != 0) std::abort();
    return {nobody->pw_uid, nobody->pw_gid, true, true};
}

// While it lives, the process acts as the writer, a member of OtherGroup too.
class ActingAs {
public:
    explicit ActingAs(const Writer& writer) : writer_(writer), group_(::getegid())
    {
        if (!writer_.changesIdentity) return;
        // The first call only asks for the number of groups, the second fetches them and trims the
        // vector to what was stored. A failure returns -1, which max turns into an empty list.
        saved_.resize(std::size_t(std::max(::getgroups(0, nullptr), 0)));
        saved_.resize(std::size_t(std::max(::getgroups(int(saved_.size()), saved_.data()), 0)));
        const gid_t groups[] = {writer.gid, OtherGroup};
        // Groups go first and the user id last: once the effective user is no longer root,
        // setgroups and setegid would be refused.
        EXPECT_EQ(::setgroups(2, groups), 0);
        EXPECT_EQ(::setegid(writer.gid), 0);
        EXPECT_EQ(::seteuid(writer.uid), 0);
    }
    ~ActingAs()
    {
        if (!writer_.changesIdentity) return;
        // The reverse order of the constructor: root comes back first, because restoring the
        // groups needs it. A process stuck in a half-restored identity would spoil every later
        // test, hence the abort.
        if (::seteuid(0) != 0 || ::setegid(group_) != 0 || ::setgroups(saved_.size(), saved_.data()) != 0) std::abort();
    }
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;

private:
    Writer writer_;
    gid_t group_;
    std::vector<gid_t> saved_;
};

// Globals because nftw takes a plain function pointer and hands it no argument of the caller's, so
// its lambda cannot capture the writer.
uid_t homeOwner = 0;
gid_t homeGroup = 0;

// The program's own files under the home (settings, log, history) become the
// writer's, so that writing as the writer touches nothing else.
void GiveHomeTo(const Writer& writer)
{
    // Must be set before the walk starts. The walk does not follow symbolic links and lchown
    // changes a link itself, so nothing outside the home changes owner; the callback's 0 keeps the
    // walk going even when one lchown fails.
    homeOwner = writer.uid;
    homeGroup = writer.gid;
    ::nftw(
        Native(HomeFolder()).constData(),
        [](const char* path, const struct stat*, int, FTW*) { return ::lchown(path, homeOwner, homeGroup), 0; }, 16,
        FTW_PHYS);
}

// A write that does not end in time ends the test program, naming its case,
// instead of holding the run for good.
const char* caseUnderWay = "";
// Runs inside a signal handler, so it keeps to calls that are allowed there: plain write instead
// of streams, and _exit, which runs no destructors or exit handlers.
void OnTimeLimit(int)
{
    const char text[] = "\nA write did not end within its time limit: ";
    (void)!::write(STDERR_FILENO, text, sizeof text - 1);
    (void)!::write(STDERR_FILENO, caseUnderWay, std::strlen(caseUnderWay));
    (void)!::write(STDERR_FILENO, "\n", 1);
    ::_exit(1);
}

// A process has a single alarm, so two of these must not be alive at once: the inner one would
// cancel the outer one's limit.
class TimeLimit {
public:
    explicit TimeLimit(const char* name)
    {
        // Set before the alarm is started, so the handler has the right name. Only the pointer is
        // kept; the names in the table are literals and outlive it.
        caseUnderWay = name;
        std::signal(SIGALRM, OnTimeLimit);
        ::alarm(WriteTimeLimitSeconds);
    }
    ~TimeLimit()
    {
        ::alarm(0);
        // Comes after the alarm is cancelled: under the default action a late SIGALRM would kill
        // the process without naming the case.
        std::signal(SIGALRM, SIG_DFL);
    }
};

// A program reading a pipe: its end is open before the write, and it takes
// everything until the writer closes.
class PipeReader {
public:
    // Without O_NONBLOCK, opening a pipe for reading would wait here for a writer that only comes
    // after this constructor returns.
    explicit PipeReader(const QString& path) : fd_(::open(Native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        EXPECT_GE(fd_, 0);
        thread_ = std::thread([this] { Read(); });
    }
    ~PipeReader()
    {
        // Joined before the descriptor is closed, since the thread still polls and reads it. If no
        // writer ever came, this waits until the poll times out.
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    QByteArray Received()
    {
        // Joining waits for the writer to close its end and also makes received_ free to read, as
        // the thread appends to it without a lock.
        if (thread_.joinable()) thread_.join();
        return received_;
    }

private:
    void Read()
    {
        std::vector<char> buffer(1 << 16);
        for (;;) {
            // Polling comes first because a read with no writer connected yet returns 0, which
            // would look like the end of the content.
            pollfd ready{fd_, POLLIN, 0};
            // Taking another user's identity signals every thread, which breaks off a poll.
            const int readyCount = ::poll(&ready, 1, int(WriteTimeLimitSeconds * 1000));
            if (readyCount < 0 && errno == EINTR) continue;
            // Either the poll failed or the time ran out; what has arrived so far is kept for
            // Judge to compare.
            if (readyCount <= 0) return;
            const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
            if (count > 0)
                received_.append(buffer.data(), count);
            else if (count == 0 || (errno != EAGAIN && errno != EINTR))
                return;
        }
    }

    int fd_;
    std::thread thread_;
    QByteArray received_;
};

// Another program writing the file in place: it holds the file's lock for
// `holdMs`, or until the case has been judged when that is 0 (the writer's
// wait then cut short, so that it gives up within the case).
class LockHolder {
public:
    // A child process holds the lock, because the file has to be held by someone other than the
    // process that writes. The constructor returns only after the child has reported that it has
    // the lock, so the write cannot get there first.
    LockHolder(const QString& path, int holdMs)
    {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release_), 0);
        child_ = ::fork();
        if (child_ == 0) {
            ::close(release_[1]);  // the release is the parent closing its end
            const int fd = ::open(Native(path).constData(), O_RDWR | O_CLOEXEC);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], "l", 1) != 1) ::_exit(1);
            // With holdMs 200 the poll times out after 200 ms and the child exits, which drops the
            // lock. With 0 the timeout is -1, so it waits until the parent closes release_[1] and
            // the pipe hangs up.
            pollfd released{release_[0], POLLIN, 0};
            while (::poll(&released, 1, holdMs > 0 ? holdMs : -1) < 0 && errno == EINTR) continue;
            ::_exit(0);
        }
        // The child sends its byte after flock succeeded, so this blocking read is what makes the
        // order certain.
        char locked = 0;
        EXPECT_EQ(::read(ready[0], &locked, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        if (holdMs == 0) file_replacement::SetLockWaitForTesting(std::chrono::milliseconds(300));
    }
    ~LockHolder()
    {
        // Puts the normal wait back for later cases. Below, the release end is closed before
        // waitpid: a child holding without a time limit would otherwise never exit and the wait
        // would not return.
        file_replacement::SetLockWaitForTesting(file_replacement::LockWait);
        ::close(release_[1]);
        ::waitpid(child_, nullptr, 0);
        ::close(release_[0]);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    int release_[2] = {-1, -1};
    pid_t child_ = -1;
};

// What a writer of `path` leaves when it is killed after writing its new
// file, before that took the file's place.
void LeaveKilledWritersFile(const QString& path)
{
    const std::string native = Native(path).toStdString();
    const pid_t child = ::fork();
    if (child == 0) {
        // The child kills itself inside the callback. SIGKILL cannot be caught, so no cleanup code
        // gets to run and the new file stays behind.
        file_replacement::Replace(native, "cut short", nullptr, [](std::string_view) {
            ::raise(SIGKILL);
            return false;
        });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // If the callback is never reached, the child exits with 0 and this check fails, so the case
    // cannot pass without the kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// Lists names that begin with a dot. The Hidden filter is needed for Qt to report them, and System
// adds pipes and broken links.
QStringList HiddenEntries(const QString& folder)
{
    QStringList hidden;
    for (const QString& name :
         QDir(folder).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        if (name.startsWith(u'.')) hidden << name;
    return hidden;
}

void Own(const QString& path, uid_t uid, gid_t gid, mode_t mode)
{
    EXPECT_EQ(::lchown(Native(path).constData(), uid, gid), 0) << path.toStdString();
    // chmod follows links. For the link to /dev/null, made with mode 0, it would take away all
    // access to the device itself.
    if (!QFileInfo(path).isSymLink()) {
        EXPECT_EQ(::chmod(Native(path).constData(), mode), 0) << path.toStdString();
    }
}

QString MakeFile(const QString& path, uid_t uid, gid_t gid, mode_t mode)
{
    // Written before the owner and mode are set: a user who is not root could not fill a file that
    // is already 0444.
    WriteTestFile(path, Earlier);
    Own(path, uid, gid, mode);
    return path;
}

// A case as made: what the writer is given and what to look at afterwards.
struct Made {
    QString path;
    // Differs from path for a symbolic link, where it names the target. It is also empty for a new
    // file that is expected to be refused.
    QString lands;      // the regular file that takes the content; empty for a pipe or a device
    QString otherName;  // a second hard link of it
    int refusal = 0;    // the system's error of an expected refusal
    // Text the message must contain beside the error number: the path, or the folder in brackets
    // when the folder is what refuses.
    QString refusalNames;
    std::shared_ptr<PipeReader> reader;
    std::shared_ptr<LockHolder> holder = {};
};

struct Case {
    const char* name;
    bool needsRoot;         // made with an owner or a group only root gives
    bool needsPermissions;  // a refusal that root would not meet
    std::function<Made(const QString& folder, const QString& extension, const Writer& writer)> make;
};

// Building the table touches no file; a case's files are made when its make function is called.
const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"a read-only file", false, true,
         [](const QString& folder, const QString& extension, const Writer& w) {
             const QString path = MakeFile(folder + QStringLiteral("/read-only") + extension, w.uid, w.gid, 0444);
             return Made{path, path, {}, EACCES, path, {}};
         }},
        {"a file with a second hard link", false, false,
         [](const QString& folder, const QString& extension, const Writer& w) {
             const QString path = MakeFile(folder + QStringLiteral("/one") + extension, w.uid, w.gid, 0640);
             const QString other = folder + QStringLiteral("/two") + extension;
             EXPECT_EQ(::link(Native(path).constData(), Native(other).constData()), 0);
             // The second name shows whether the content went into the same file: a new file
             // renamed over the first name would leave the other one with the earlier content.
             return Made{path, path, other, 0, {}, {}};
         }},
        {"a file with a second hard link that another program writes for a moment", false, false,
         [](const QString& folder, const QString& extension, const Writer& w) {
             const QString path = MakeFile(folder + QStringLiteral("/busy") + extension, w.uid, w.gid, 0640);
             const QString other = folder + QStringLiteral("/busy too") + extension;
             EXPECT_EQ(::link(Native(path).constData(), Native(other).constData()), 0);
             return Made{path, path, other, 0, {}, {}, std::make_shared<LockHolder>(path, 200)};
         }},
        {"a file with a second hard link that another program keeps writing", false, false,
         [](const QString& folder, const QString& extension, const Writer& w) {
             const QString path = MakeFile(folder + QStringLiteral("/held") + extension, w.uid, w.gid, 0640);
             const QString other = folder + QStringLiteral("/held too") + extension;
             EXPECT_EQ(::link(Native(path).constData(), Native(other).constData()), 0);
             return Made{path, path, other, EWOULDBLOCK, path, {}, std::make_shared<LockHolder>(path, 0)};
         }},
        {"a group-writable file of another owner and group", true, false,
         [](const QString& folder, const QString& extension, const Writer&) {
             // The writer owns neither the file nor its main group and gets in through OtherGroup,
             // which ActingAs adds. Judge then expects owner 0 still.
             const QString path = MakeFile(folder + QStringLiteral("/group") + extension, 0, OtherGroup, 0664);
             return Made{path, path, {}, 0, {}, {}};
         }},
        {"a writable file in a read-only folder", false, true,
         [](const QString& folder, const QString& extension, const Writer& w) {
             const QString path = MakeFile(folder + QStringLiteral("/in place") + extension, w.uid, w.gid, 0600);
             // The folder is closed after the file is made, as a user who is not root could not
             // create it afterwards. No new file fits beside it now, so the content has to go into
             // the existing one.
             Own(folder, w.uid, w.gid, 0555);
             return Made{path, path, {}, 0, {}, {}};
         }},
        {"a new file in a read-only folder", false, true,
         [](const QString& folder, const QString& extension, const Writer& w) {
             Own(folder, w.uid, w.gid, 0555);
             return Made{folder + QStringLiteral("/new") + extension, {}, {}, EACCES, u'(' + folder + u')', {}};
         }},
        {"a pipe with a reader", false, false,
         [](const QString& folder, const QString& extension, const Writer& w) {
             const QString path = folder + QStringLiteral("/pipe") + extension;
             EXPECT_EQ(::mkfifo(Native(path).constData(), 0600), 0);
             Own(path, w.uid, w.gid, 0600);
             return Made{path, {}, {}, 0, {}, std::make_shared<PipeReader>(path)};
         }},
        {"a pipe that nothing reads", false, false,
         [](const QString& folder, const QString& extension, const Writer& w) {
             const QString path = folder + QStringLiteral("/pipe") + extension;
             EXPECT_EQ(::mkfifo(Native(path).constData(), 0600), 0);
             Own(path, w.uid, w.gid, 0600);
             // ENXIO is what a non-blocking open for writing gives on a pipe without a reader. A
             // writer that blocks in open instead is ended by the time limit.
             return Made{path, {}, {}, ENXIO, path, {}};
         }},
        {"the null device, through a link", false, false,
         [](const QString& folder, const QString& extension, const Writer& w) {
             const QString path = folder + QStringLiteral("/null") + extension;
             EXPECT_TRUE(QFile::link(QStringLiteral("/dev/null"), path));
             Own(path, w.uid, w.gid, 0);
             return Made{path, {}, {}, 0, {}, {}};
         }},
        {"a name of 250 bytes", false, false,
         [](const QString& folder, const QString& extension, const Writer& w) {
             // With ".pbn" this is 246 letters plus 4. Common Linux file systems allow 255 bytes,
             // so a temporary name made by adding more than 5 to this one would be too long.
             const QString name = QString(250 - extension.size(), u'n') + extension;
             const QString path = MakeFile(folder + u'/' + name, w.uid, w.gid, 0644);
             return Made{path, path, {}, 0, {}, {}};
         }},
        {"a file beside which a killed writer left its new file", false, false,
         [](const QString& folder, const QString& extension, const Writer& w) {
             const QString path = MakeFile(folder + QStringLiteral("/left") + extension, w.uid, w.gid, 0644);
             LeaveKilledWritersFile(path);
             // Proves the leftover is there before the write. Judge expects no hidden entry
             // afterwards, so the writer under test has to remove it.
             EXPECT_EQ(HiddenEntries(folder).size(), 1);
             return Made{path, path, {}, 0, {}, {}};
         }},
        {"a symbolic link", false, false,
         [](const QString& folder, const QString& extension, const Writer& w) {
             QDir().mkpath(folder + QStringLiteral("/real"));
             Own(folder + QStringLiteral("/real"), w.uid, w.gid, 0755);
             const QString target = MakeFile(folder + QStringLiteral("/real/target") + extension, w.uid, w.gid, 0640);
             const QString path = folder + QStringLiteral("/link") + extension;
             // The target is relative, so it resolves from the link's folder, not from the working
             // directory. It lies in a folder of its own, and Judge looks for leftovers in both.
             EXPECT_EQ(
                 ::symlink(Native(QStringLiteral("real/target") + extension).constData(), Native(path).constData()), 0);
             Own(path, w.uid, w.gid, 0);
             return Made{path, target, {}, 0, {}, {}};
         }},
    };
    return cases;
}

// What the judgement compares with: how things stood before the write.
struct Before {
    mode_t pathType = 0;  // 0: nothing there
    QString pointsTo;     // of a symbolic link
    bool landsExisted = false;
    struct stat lands {};
};

mode_t TypeOf(const QString& path)
{
    // lstat looks at the name itself, so a link that was replaced by a regular file changes from
    // S_IFLNK to S_IFREG.
    struct stat status {};
    return ::lstat(Native(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

Before Look(const Made& made)
{
    Before before;
    before.pathType = TypeOf(made.path);
    before.pointsTo = QFile::symLinkTarget(made.path);
    before.landsExisted = !made.lands.isEmpty() && ::stat(Native(made.lands).constData(), &before.lands) == 0;
    return before;
}

void Judge(const Made& made, const Before& before, const WriteAttempt& attempt, const WriterUnderTest& writer)
{
    if (made.refusal != 0) {
        EXPECT_FALSE(attempt.succeeded);
        // The space after the number keeps a short code from matching a longer one: "Error: 6 " is
        // not found in "Error: 62 ".
        EXPECT_TRUE(attempt.message.contains(QStringLiteral("Error: %1 ").arg(made.refusal)))
            << attempt.message.toStdString();
        EXPECT_TRUE(attempt.message.contains(made.refusalNames)) << attempt.message.toStdString();
        if (before.landsExisted) {
            EXPECT_EQ(FileBytes(made.lands), Earlier);
        }
    } else {
        EXPECT_TRUE(attempt.succeeded) << attempt.message.toStdString();
        if (!made.lands.isEmpty()) {
            EXPECT_TRUE(writer.holdsItsContent(FileBytes(made.lands)));
        }
        if (made.reader) {
            EXPECT_TRUE(writer.holdsItsContent(made.reader->Received()));
        }
        if (!made.otherName.isEmpty()) {
            EXPECT_EQ(FileBytes(made.otherName), FileBytes(made.lands));
        }
    }
    // Whatever the outcome: the file keeps its mode, owner, group and links,
    // the name stays what it was, and nothing is left beside it.
    if (before.landsExisted) {
        struct stat after {};
        // An ASSERT leaves Judge at once, so when the file is gone the later checks, which need
        // its status, are not run.
        ASSERT_EQ(::stat(Native(made.lands).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.lands.st_mode);
        EXPECT_EQ(after.st_uid, before.lands.st_uid);
        EXPECT_EQ(after.st_gid, before.lands.st_gid);
        EXPECT_EQ(after.st_nlink, before.lands.st_nlink);
        if (!made.otherName.isEmpty()) {
            struct stat other {};
            ASSERT_EQ(::stat(Native(made.otherName).constData(), &other), 0);
            // Equal inode numbers prove that both names still lead to one file, which equal
            // content alone would not.
            EXPECT_EQ(other.st_ino, after.st_ino);
        }
    }
    EXPECT_EQ(TypeOf(made.path), before.pathType);
    EXPECT_EQ(QFile::symLinkTarget(made.path), before.pointsTo);
    EXPECT_EQ(HiddenEntries(QFileInfo(made.path).path()), QStringList());
    if (!made.lands.isEmpty()) {
        EXPECT_EQ(HiddenEntries(QFileInfo(made.lands).path()), QStringList());
    }
}

}  // namespace

bool RunUnprivileged(const std::function<void()>& work)
{
    const Writer who = ChooseWriter();
    if (!who.meetsPermissions) return false;
    // Has to come before ActingAs, since giving files away needs root.
    if (who.changesIdentity) GiveHomeTo(who);
    const ActingAs acting(who);
    work();
    return true;
}

void RunWriterCases(const WriterUnderTest& writer)
{
    const Writer who = ChooseWriter();
    const bool root = ::geteuid() == 0;
    if (who.changesIdentity) GiveHomeTo(who);
    const QString base = HomeFolder() + QStringLiteral("/writer cases");
    QDir().mkpath(base);
    Own(base, who.uid, who.gid, 0755);
    QStringList skipped;
    int number = 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The number counts skipped cases too, so a folder's number is the case's place in the
        // table.
        const QString folder = base + QStringLiteral("/case ") + QString::number(++number);
        if ((c.needsRoot && !root) || (c.needsPermissions && !who.meetsPermissions)) {
            skipped << QString::fromLatin1(c.name);
            continue;
        }
        QDir().mkpath(folder);
        Own(folder, who.uid, who.gid, 0755);
        // Made outside ActingAs, so that root can still hand out owners and groups.
        const Made made = c.make(folder, writer.extension, who);
        const Before before = Look(made);
        WriteAttempt attempt;
        {
            // Declared before the identity, so it is destroyed after it: the limit also covers the
            // switch to the writer and back.
            const TimeLimit limit(c.name);
            const ActingAs acting(who);
            attempt = writer.write(made.path);
        }
        Judge(made, before, attempt, writer);
        ::chmod(Native(folder).constData(), 0755);
    }
    // Skipping waits until the loop is over, so every case that can run has been judged by then.
    if (!skipped.isEmpty())
        GTEST_SKIP() << "Not run here (they need root to make files of another owner and group, and a user who "
                        "is not root to meet permissions): "
                     << skipped.join(QStringLiteral("; ")).toStdString();
}
