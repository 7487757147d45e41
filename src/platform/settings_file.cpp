/*
 * Keeps a map of sections to key and value strings in one text file. Update is the way in for
 * writers: it makes the folders, takes StoreLock, reads the file afresh, lets the caller change
 * the map and hands the serialized text to file_replacement. Read is the way in for readers, and
 * Load folds its missing and failed outcomes into one empty answer. Readers take no lock, so they
 * depend on the file being replaced in one step.
 */
#include "platform/settings_file.h"

#include "platform/file_replacement.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settings_file {
namespace {

// Parse cuts the data at line feeds and drops a trailing carriage return before it unescapes, so
// neither may stand raw inside a key or value.
std::string Escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A backslash before any other character yields that character, which is how the "\[" that
        // Serialize writes reads back as "[". A lone backslash at the end is kept.
        if (c == '\\' && i + 1 < text.size()) {
            char n = text[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += c;
        }
    }
    return out;
}

bool ReadWholeFile(int fd, std::string& out)
{
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

bool failWrites = false;

void MakeFolders(const std::string& folder)
{
    // The search starts at 1 to pass over the root slash: "/a/b" makes "/a", then "/a/b" once no
    // slash is left. Results are ignored because mkdir also fails for a folder that already
    // exists.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos) return;
    }
}

// Serialises read-modify-write cycles between processes.
class StoreLock {
public:
    explicit StoreLock(const std::string& path)
        : fd_(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        // Waits until the other holder is done; closing the descriptor in the destructor releases
        // the lock.
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~StoreLock()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    int fd_;
};

}  // namespace

std::string StorePath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && *config) {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.config";
    }
    return base + "/Quorvel/quorvel.exe.ini";
}

Sections Parse(std::string_view data)
{
    Sections sections;
    std::string current;
    while (!data.empty()) {
        std::size_t end = data.find('\n');
        std::string_view line = data.substr(0, end);
        data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
        // Lets a file with CRLF line ends read the same. A carriage return that belongs to a value
        // is stored escaped, so it is not lost here.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = std::string(line.substr(1, line.size() - 2));
            continue;
        }
        // The first "=" divides the line: "a=b=c" is key "a" with value "b=c". Lines without "="
        // or with nothing before it are dropped, and of two equal keys in a section the later
        // wins.
        std::size_t eq = line.find('=');
        if (eq == 0 || eq == std::string_view::npos) continue;
        sections[current][Unescape(line.substr(0, eq))] = Unescape(line.substr(eq + 1));
    }
    return sections;
}

std::string Serialize(const Sections& sections)
{
    std::string out;
    for (const auto& [name, values] : sections) {
        out += '[' + name + "]\n";
        for (const auto& [key, value] : values) {
            // A key that starts with "[" and a value that ends with "]" would
            // read back as a section name.
            if (!key.empty() && key.front() == '[') out += '\\';
            out += Escape(key);
            out += '=';
            out += Escape(value);
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

ReadResult Read(const std::string& path)
{
    ReadResult result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        result.outcome = errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
        return result;
    }
    std::string data;
    bool ok = ReadWholeFile(fd, data);
    // Saved before the close, which may change errno.
    result.error = ok ? 0 : errno;
    ::close(fd);
    if (!ok) {
        result.outcome = ReadOutcome::Failed;
        return result;
    }
    result.outcome = ReadOutcome::Read;
    result.sections = Parse(data);
    return result;
}

std::optional<Sections> Load(const std::string& path)
{
    ReadResult result = Read(path);
    if (result.outcome != ReadOutcome::Read) return std::nullopt;
    return std::move(result.sections);
}

void FailWritesForTesting(bool fail) { failWrites = fail; }

bool Update(const std::string& path, const std::function<void(Sections&)>& change)
{
    std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) MakeFolders(path.substr(0, slash));
    // Taken after the folders exist, because the lock file lies beside the store, and before the
    // read, so that no other holder of the lock writes between reading and replacing.
    StoreLock lock(path);
    // Only a store that does not exist starts empty: a file that cannot be
    // read now would otherwise be replaced by one holding this change alone.
    ReadResult current = Read(path);
    if (current.outcome == ReadOutcome::Failed) return false;
    Sections sections = std::move(current.sections);
    change(sections);

    if (failWrites) {
        errno = ENOSPC;
        return false;
    }
    // A file that may not be written is refused, not replaced behind the
    // operator's back; its links, mode and owner stay.
    return file_replacement::Replace(path, Serialize(sections));
}

}  // namespace settings_file
