#include "platform/desktop_entry.h"

#include <QFile>
#include <QFileInfo>

namespace platform {
namespace {

// A desktop entry is a few kilobytes; a larger file is not one.
constexpr qint64 kMaxDesktopEntryBytes = 1 << 20;

QString unescapeDesktopValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        out += next == u's'   ? QChar(u' ')
               : next == u't' ? QChar(u'\t')
               : next == u'n' ? QChar(u'\n')
                              : next;
    }
    return out;
}

} // namespace

DesktopEntry readDesktopEntry(const QString &path)
{
    QFile file(path);
    // Only a regular file: a pipe or a device would block the read.
    if (!QFileInfo(path).isFile() || file.size() > kMaxDesktopEntryBytes || !file.open(QIODevice::ReadOnly))
        return {};
    return parseDesktopEntry(file.read(kMaxDesktopEntryBytes));
}

DesktopEntry parseDesktopEntry(const QByteArray &content)
{
    DesktopEntry entry;
    bool inEntry = false;
    QString chineseName;
    for (const QByteArray &rawLine : content.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(u'[')) {
            if (inEntry)
                break;
            inEntry = line == u"[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inEntry || line.startsWith(u'#') || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == u"Icon")
            entry.icon = unescapeDesktopValue(value);
        else if (key == u"Type")
            entry.type = value;
        else if (key == u"Name")
            entry.name = unescapeDesktopValue(value);
        else if (key == u"Name[zh_CN]")
            chineseName = unescapeDesktopValue(value);
        else if (key == u"Exec")
            entry.exec = unescapeDesktopValue(value);
        else if (key == u"TryExec")
            entry.tryExec = unescapeDesktopValue(value);
    }
    if (!chineseName.isEmpty())
        entry.name = chineseName;
    return entry;
}

} // namespace platform
