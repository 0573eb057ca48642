#include "platform/desktop_entry.h"

#include "platform/outside_file.h"

namespace platform {
namespace {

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
    // A desktop entry is a few kilobytes; a larger file is not one.
    return parseDesktopEntry(readOutsideFile(path, kTextFileLimit).data);
}

DesktopEntry parseDesktopEntry(const QByteArray &data)
{
    DesktopEntry entry;
    bool inEntry = false;
    QString chineseName;
    for (qsizetype at = 0, end; at < data.size(); at = end + 1) {
        end = data.indexOf('\n', at);
        if (end < 0)
            end = data.size();
        const QString line = QString::fromUtf8(QByteArrayView(data).sliced(at, end - at)).trimmed();
        if (line.startsWith(u'[')) {
            if (inEntry)
                break;
            inEntry = line == u"[Desktop Entry]";
            entry.hasEntryGroup = entry.hasEntryGroup || inEntry;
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
            entry.exec = value;
        else if (key == u"TryExec")
            entry.tryExec = unescapeDesktopValue(value);
        else if (key == u"URL")
            entry.url = unescapeDesktopValue(value);
    }
    if (!chineseName.isEmpty())
        entry.name = chineseName;
    return entry;
}

} // namespace platform
