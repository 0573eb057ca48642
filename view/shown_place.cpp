#include "view/shown_place.h"

#include "platform/shell.h"
#include "store/data_paths.h"
#include "store/first_start.h"
#include "store/record_file_service.h"

namespace {
const QList<QStringList> &places()
{
    static const QList<QStringList> written = firstStartPlaces();
    return written;
}
} // namespace

QString shownTitle(const QString &text, const QString &address)
{
    // Compared whole and exactly, as the first start wrote them: an address the user changed,
    // even only in case, is the user's own, and so is the title beside it.
    for (const QStringList &place : places())
        if (address == place[ShortcutAddress - 1] &&
            (text == place[ShortcutTitle - 1] || text == place[ShortcutRemark - 1]))
            if (const QString name = platform::placeName(address); !name.isEmpty())
                return name;
    return text;
}

QString shownTitle(const RecordFileService &files, const QString &path, int record)
{
    const QString title = files.readFieldOf(path, record, ShortcutTitle);
    for (const QStringList &place : places())
        if (title == place[ShortcutTitle - 1] || title == place[ShortcutRemark - 1])
            return shownTitle(title, files.readFieldOf(path, record, ShortcutAddress));
    return title;
}

QString keptOrTypedTitle(const QString &stored, const QString &address, const QString &shown)
{
    return shown == shownTitle(stored, address) ? stored : shown;
}
