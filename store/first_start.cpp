#include "store/first_start.h"

#include "store/data_paths.h"
#include "store/file_change_set.h"
#include "store/record_file_service.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString creationFailure(const QString &path)
{
    return QStringLiteral("错误:%1,创建数据库失败!,请检查是否程序文件夹错误").arg(QFileInfo(path).completeBaseName());
}

// Whether the category file is what an earlier version left when its first start was cut off:
// readable, without a category, and no section file beside it. It holds nothing of the user's.
bool isUnfinishedFirstStart(RecordFileService &files, const DataPaths &paths)
{
    const QString categories = paths.categoryFile();
    for (const QString &name : QDir(paths.dataDir()).entryList(QDir::Files))
        if (name.startsWith(u"lb") && name != QFileInfo(categories).fileName())
            return false;
    if (files.isOpen(categories) || !files.open(categories).ok())
        return false;
    files.makeCurrent(categories);
    const bool empty = files.recordCount() == 0;
    (void)files.close(categories);
    return empty;
}

QStringList shortcut(const QString &title, const QString &address, const QString &icon,
                     const QString &colour, const QString &remark)
{
    return {title, address, icon, colour, remark, QString(), QString(), QString(), schema::kFalse};
}
} // namespace

QStringList firstStartSettings()
{
    return {QStringLiteral("260"), QStringLiteral("500"), QStringLiteral("1"), QStringLiteral("0"),
            QStringLiteral("16711680"), QStringLiteral("50"), QStringLiteral("50"), QString(),
            QStringLiteral("1"), schema::kFalse,
            // Keys that work anywhere on the desktop.
            QStringLiteral("Ctrl+Alt+Space"), schema::kFalse};
}

QList<QStringList> firstStartPlaces()
{
    return {
        shortcut(QStringLiteral("我的电脑"),
                 QStringLiteral("Explorer.exe /n,::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"),
                 QStringLiteral("Explorer.exe"), QStringLiteral("255"), QStringLiteral("我的电脑")),
        shortcut(QStringLiteral("我的文档"),
                 QStringLiteral("Explorer.exe /n,::{450D8FBA-AD25-11D0-98A8-0800361B1103}"),
                 QStringLiteral("#MyDocument32"), QStringLiteral("0"), QStringLiteral("我的文档")),
        shortcut(QStringLiteral("回收站"),
                 QStringLiteral("Explorer.exe /n,::{645FF040-5081-101B-9F08-00AA002F954E}"),
                 QStringLiteral("#Recycle"), QStringLiteral("0"), QStringLiteral("回收站")),
    };
}

std::optional<QString> prepareRecordFiles(RecordFileService &files, const DataPaths &paths,
                                          const FirstStartFacts &facts)
{
    // A change of several files that a crash cut off is finished or undone before anything is read.
    if (Status recovered = FileChangeSet::recover(paths.dataDir()); !recovered)
        return recovered.message();
    if (!QFileInfo(paths.dataDir()).isDir())
        QDir().mkpath(paths.dataDir());
    // A save that was cut off (a crash, a killed process) leaves its temporary file behind; the
    // record file itself is whole, so the leftover is of no use. Names are matched here rather
    // than by a name filter, which would load the regular expression engine at every start.
    QDir data(paths.dataDir());
    for (const QString &name : data.entryList(QDir::Files | QDir::Hidden))
        if (name.contains(u".sjk.tmp-", Qt::CaseInsensitive))
            data.remove(name);

    // Every missing default file is written in one change of the folder: a crash leaves all of
    // them or none, and each file costs one sync of its own contents, not two syncs of its own.
    FileChangeSet change(files, paths.dataDir());
    QStringList planned;
    const auto plan = [&](const QString &path, const FieldList &fields, QList<QStringList> records) {
        change.write(path, fields, std::move(records));
        planned.append(path);
    };
    if (!QFileInfo::exists(paths.settingsFile())) {
        QList<QStringList> records;
        for (const QString &value : firstStartSettings())
            records.append({value});
        plan(paths.settingsFile(), schema::settingsFields(), records);
    }

    // Without a category file every default file is written again.
    if (!QFileInfo::exists(paths.categoryFile()) || isUnfinishedFirstStart(files, paths)) {
        const QStringList sectionTitles = {QStringLiteral("常用软件"), QStringLiteral("文件夹"), QStringLiteral("网址")};
        for (int n = 1; n <= 3; ++n) {
            const QStringList section = {sectionTitles[n - 1], QStringLiteral(">3"), schema::kTrue, QString(), QString()};
            plan(paths.sectionFile(n), schema::sectionFields(), QList<QStringList>{section});
        }

        plan(paths.shortcutFile(1, 1), schema::shortcutFields(), firstStartPlaces());

        QList<QStringList> drives;
        for (const QString &drive : facts.localDrives)
            drives.append(shortcut(QStringLiteral("本地磁盘(%1)").arg(drive), drive, drive, QStringLiteral("0"), QString()));
        plan(paths.shortcutFile(2, 1), schema::shortcutFields(), drives);

        plan(paths.shortcutFile(3, 1), schema::shortcutFields(),
             {shortcut(QStringLiteral("百度"), QString::fromUtf16(kDefaultWebAddress), QStringLiteral("#url"),
                       QStringLiteral("0"), QStringLiteral("百度"))});

        plan(paths.categoryFile(), schema::categoryFields(),
             {
                 {QStringLiteral("我的程序"), QStringLiteral("&desk"), QStringLiteral("1")},
                 {QStringLiteral("我的文件夹"), QStringLiteral("&MyDocument"), QStringLiteral("1")},
                 {QStringLiteral("网址"), QStringLiteral("&inetcpl"), QStringLiteral("1")},
             });
    }
    if (planned.isEmpty())
        return std::nullopt;
    // A file that is there but cannot be read may be the user's only copy: it is never
    // replaced, and the failure names it.
    for (const QString &path : std::as_const(planned))
        if (QFileInfo::exists(path) && !files.isOpen(path) && !files.open(path).ok())
            return creationFailure(path);
    if (!QFileInfo(paths.dataDir()).isDir() || !change.commit())
        return creationFailure(planned.first());
    return std::nullopt;
}
