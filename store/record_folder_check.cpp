/*
 * Checks one data folder: it lists the data files, opens each with a short-lived RecordFileService
 * to find the unreadable ones, and walks the chain from settings and categories to sections and
 * shortcuts to find needed files that are absent. followData holds that walk once and is driven by
 * two callbacks, so checkRecordFolder (files on the disk) and missingDataFiles (a map of names to
 * record counts) apply the same rules. The rest turns the findings into notices for the user. The
 * files must be opened before the walk, because the record counts come from makeCurrent on files
 * the first loop opened.
 */
#include "store/record_folder_check.h"

#include "store/data_paths.h"
#include "store/record_file_service.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace {
// The file name of a data file, whatever folder holds it.
QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Follows the data from the settings and category files down: need(name, use) says whether a
// needed file is there, recordCount(name) how many records one that is there holds.
void followData(const std::function<bool(const QString &, const QString &)> &need,
                const std::function<int(const QString &)> &recordCount)
{
    // An empty folder makes DataPaths a source of names only; fileName strips any folder part, so
    // the names compare with bare entries of a listing.
    const DataPaths names(QString{});
    need(fileName(names.settingsFile()), QStringLiteral("settings"));
    // Nothing depends on the settings file, so its result is ignored; without a categories file
    // nothing below can be followed.
    if (!need(fileName(names.categoryFile()), QStringLiteral("categories")))
        return;
    const int categories = recordCount(fileName(names.categoryFile()));
    // Categories are numbered from 1: a category file with 3 records leads to sectionFile(1)
    // through sectionFile(3), and a missing section file skips only the shortcuts of that one
    // category.
    for (int n = 1; n <= categories; ++n) {
        if (!need(fileName(names.sectionFile(n)), QStringLiteral("sections of category %1").arg(n)))
            continue;
        const int sections = recordCount(fileName(names.sectionFile(n)));
        for (int m = 1; m <= sections; ++m)
            need(fileName(names.shortcutFile(n, m)),
                 QStringLiteral("shortcuts of category %1 section %2").arg(n).arg(m));
    }
}
} // namespace

QList<RecordFolderCheck::Other> otherRecordLikeFiles(const QString &folder)
{
    QList<RecordFolderCheck::Other> others;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name)) {
        // The suffix test ignores case here, while checkRecordFolder lists "*.sjk"
        // case-sensitively, so a name such as "a.SJK" is never a data file but still lands among
        // the others.
        if (isDataFileName(name) || !name.endsWith(QStringLiteral(".sjk"), Qt::CaseInsensitive))
            continue;
        // copyOf stays empty when syncCopyOf finds no data file behind the name.
        others.append({name, syncCopyOf(name).value_or(QString())});
    }
    return others;
}

QString syncCopiesNotice(const QList<RecordFolderCheck::Other> &others)
{
    QStringList lines;
    for (const RecordFolderCheck::Other &other : others)
        if (!other.copyOf.isEmpty())
            lines.append(QStringLiteral("%1（正在使用的是 %2）").arg(other.name, other.copyOf));
    if (lines.isEmpty())
        return {};
    return QStringLiteral(
               "数据文件夹 sjk 中有同步软件留下的同步冲突副本：\n%1\n\n程序只读写正在使用的文件，"
               "不读也不改这些副本。要把副本中的快捷方式拿回来，可以运行 kandrelo-records "
               "conflicts "
               "查看它们；用完后把副本移出 sjk 文件夹。")
        .arg(lines.join(u'\n'));
}

RecordFolderCheck checkRecordFolder(const QString &folder, const QByteArray &password)
{
    RecordFolderCheck check;
    check.names = QDir(folder).entryList({QStringLiteral("*.sjk")},
                                         QDir::Files | QDir::CaseSensitive, QDir::Name);
    check.names.removeIf([](const QString &name) { return !isDataFileName(name); });
    check.others = otherRecordLikeFiles(folder);
    // The service lives only for this check; files it opened stay open until the return, so the
    // walk below counts records without opening anything again.
    RecordFileService files(password);
    for (const QString &name : std::as_const(check.names)) {
        const QString path = folder + u'/' + name;
        // A failed Status converts to false; its short reason is what unreadableFilesNotice later
        // groups the files by.
        if (const Status opened = files.open(path); !opened)
            check.unreadable.append({name, opened.reason(), opened.message()});
    }

    // A needed file that cannot be read counts as holding no records.
    followData(
        [&](const QString &name, const QString &use) {
            const QFileInfo info(folder + u'/' + name);
            // A folder carrying a needed name counts as missing and is flagged isFolder.
            if (!info.isFile())
                check.missing.append({name, use, info.isDir()});
            return info.isFile();
        },
        [&](const QString &name) {
            // makeCurrent fails for a file the first loop could not open, so an unreadable file
            // yields 0 records and nothing below it is followed.
            return files.makeCurrent(folder + u'/' + name) ? files.recordCount() : 0;
        });
    return check;
}

QList<RecordFolderCheck::Missing> missingDataFiles(const QHash<QString, int> &recordCounts)
{
    QList<RecordFolderCheck::Missing> missing;
    followData(
        [&](const QString &name, const QString &use) {
            // Only names are known here, so a missing entry is never marked as a folder.
            if (!recordCounts.contains(name))
                missing.append({name, use, false});
            return recordCounts.contains(name);
        },
        [&](const QString &name) { return recordCounts.value(name); });
    return missing;
}

QString missingFilesText(const QList<RecordFolderCheck::Missing> &missing)
{
    QStringList names;
    // At most three names are shown: with five missing the text names the first three and adds the
    // total of 5; with three or fewer all are listed and no count is given.
    for (qsizetype i = 0; i < std::min<qsizetype>(missing.size(), 3); ++i)
        names.append(missing[i].name);
    if (missing.size() <= 3)
        return QStringLiteral("数据文件 %1").arg(names.join(u'、'));
    return QStringLiteral("%1 等 %2 个数据文件").arg(names.join(u'、')).arg(missing.size());
}

QString unreadableFilesNotice(const RecordFolderCheck &check)
{
    if (check.unreadable.isEmpty())
        return {};
    // One line per reason, in the order the reasons first appear.
    QStringList reasons;
    QList<QStringList> namesByReason;
    for (const RecordFolderCheck::Unreadable &file : check.unreadable) {
        // The linear indexOf keeps reasons in order of first appearance; reasons and namesByReason
        // stay index-aligned.
        qsizetype at = reasons.indexOf(file.reason);
        if (at < 0) {
            at = reasons.size();
            reasons.append(file.reason);
            namesByReason.append(QStringList());
        }
        namesByReason[at].append(file.name);
    }
    QStringList lines;
    lines.append(QStringLiteral("数据文件夹中有 %1 个数据文件无法读取(共 %2 个)：")
                     .arg(check.unreadable.size())
                     .arg(check.names.size()));
    for (qsizetype i = 0; i < reasons.size(); ++i) {
        const QStringList &names = namesByReason[i];
        // When more than one data file exists and all of them fail for this reason, the line says
        // all N files; otherwise up to 3 names are listed, and beyond that the first two plus the
        // total, e.g. 7 files give two names and the count 7.
        const QString which = names.size() == check.names.size() && names.size() > 1
                                  ? QStringLiteral("全部 %1 个文件").arg(names.size())
                              : names.size() <= 3 ? names.join(u'、')
                                                  : QStringLiteral("%1 等 %2 个文件")
                                                        .arg(names.mid(0, 2).join(u'、'))
                                                        .arg(names.size());
        lines.append(QStringLiteral("%1:%2").arg(which, reasons[i]));
    }
    // The hint about the record password appears only when some file failed with the
    // wrong-password reason.
    if (reasons.contains(kWrongPasswordReason))
        lines.append(
            QStringLiteral("数据密码来自设置 KANDRELO_RECORD_PASSWORD(没有设置时用内置密码)。"
                           "请用写这些文件时的数据密码重新启动程序。"));
    lines.append(QStringLiteral("为保护您的数据，程序不会修改这些文件。"));
    return lines.join(u'\n');
}
