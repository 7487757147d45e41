#include "platform/settings.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>

namespace {

using Sections = std::map<QString, std::map<QString, QString>>;

// Values are stored one per line; these escapes keep line breaks and
// backslashes inside a value.
QString Escape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c == u'\n') out += QStringLiteral("\\n");
        else if (c == u'\r') out += QStringLiteral("\\r");
        else out += c;
    }
    return out;
}

QString Unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            QChar n = text[++i];
            out += n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n;
        } else {
            out += c;
        }
    }
    return out;
}

Sections Parse(const QByteArray& data)
{
    Sections sections;
    QString current;
    for (const QByteArray& rawLine : data.split('\n')) {
        QString line = QString::fromUtf8(rawLine);
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        sections[current][Unescape(QStringView(line).left(eq))] = Unescape(QStringView(line).mid(eq + 1));
    }
    return sections;
}

QByteArray Serialize(const Sections& sections)
{
    QByteArray out;
    for (const auto& [name, keys] : sections) {
        out += '[' + name.toUtf8() + "]\n";
        for (const auto& [key, value] : keys)
            out += Escape(key).toUtf8() + '=' + Escape(value).toUtf8() + '\n';
        out += '\n';
    }
    return out;
}

// Read afresh at every call: another process may have replaced the file a
// moment ago with one of the same size and time stamp, which no cheaper check
// can tell apart. The file is small.
Sections CurrentSections()
{
    QFile file(SettingsFilePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return Parse(file.readAll());
}

// Serialises read-modify-write cycles between processes.
class StoreLock {
public:
    explicit StoreLock(const QString& settingsPath)
    {
        QByteArray lockPath = QFile::encodeName(settingsPath + QStringLiteral(".lock"));
        fd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~StoreLock()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

QString SettingsFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Quorvel/quorvel.exe.ini");
}

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    const Sections sections = CurrentSections();
    auto s = sections.find(section);
    if (s == sections.end()) return defaultValue;
    auto k = s->second.find(key);
    return k == s->second.end() ? defaultValue : k->second;
}

void SaveSetting(const QString& section, const QString& key, const QString& value)
{
    const QString path = SettingsFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    StoreLock lock(path);
    Sections sections = CurrentSections();
    sections[section][key] = value;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(Serialize(sections));
    file.commit();
}
