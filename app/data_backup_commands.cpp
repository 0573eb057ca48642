#include "app/data_backup_commands.h"

#include "platform/file_pickers.h"
#include "store/data_backup.h"
#include "store/data_paths.h"
#include "store/settings.h"
#include "view/command_context.h"
#include "view/launcher.h"
#include "view/notice.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace {
const QString kBackupFilter = QStringLiteral("Kandrelo 备份(kbak)|*.kbak|所有文件|*");

QString shownTime(const QDateTime &utc)
{
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void warn(const QString &text)
{
    showNotice(text, {NoticeButtons::Ok, NoticeIcon::Warning});
}
} // namespace

void backUpData(const CommandContext &context)
{
    const QString suggested = QDir::home().filePath(backupFileName(QDate::currentDate()));
    const QString file = context.pickers.saveFile(&context.window, QStringLiteral("备份数据"), kBackupFilter, suggested);
    if (file.isEmpty())
        return;
    if (QFileInfo(QFileInfo(file).absolutePath()) == QFileInfo(context.paths.dataDir())) {
        warn(QStringLiteral("备份不能放在数据文件夹 sjk 里，请另选一个地方。"));
        return;
    }
    auto collected = collectBackup(context.files, context.paths);
    if (const Status *failure = std::get_if<Status>(&collected)) {
        warn(QStringLiteral("备份没有写成：%1").arg(failure->message()));
        return;
    }
    const DataBackup &backup = std::get<DataBackup>(collected);
    if (Status written = writeBackup(backup, file, context.files); !written) {
        warn(written.message());
        return;
    }
    showNotice(QStringLiteral("数据已备份到:\n%1\n\n共 %2 个类别、%3 个栏目、%4 个快捷方式。"
                              "备份用数据密码加密,恢复时需要同一个密码。")
                   .arg(QDir::toNativeSeparators(file))
                   .arg(backup.summary.categories.size())
                   .arg(backup.summary.sectionCount)
                   .arg(backup.summary.shortcutCount));
}

void restoreData(const CommandContext &context)
{
    const QString file = context.pickers.openFile(&context.window, QStringLiteral("恢复数据"),
                                                  kBackupFilter, platform::PickerKind::Backups);
    if (file.isEmpty())
        return;
    auto read = readBackup(file, context.files);
    if (const Status *failure = std::get_if<Status>(&read)) {
        warn(failure->message());
        return;
    }
    const DataBackup &backup = std::get<DataBackup>(read);
    const DataBackup::Summary &s = backup.summary;
    const QString question =
        QStringLiteral("这个备份做于 %1,有 %2 个类别(%3)、%4 个栏目、%5 个快捷方式。\n\n"
                       "恢复会用它替换现在的全部数据;现在的数据先自动备份到程序文件夹。要恢复吗?")
            .arg(shownTime(s.made))
            .arg(s.categories.size())
            .arg(s.categories.join(QStringLiteral("、")))
            .arg(s.sectionCount)
            .arg(s.shortcutCount);
    if (showNotice(question, {NoticeButtons::YesNo, NoticeIcon::Question}) != NoticeYes)
        return;

    context.window.setEnabled(false);
    auto restored = restoreBackup(backup, context.files, context.paths);
    // Whatever happened, the window shows the data as it is on the disk now.
    context.launcher.loadAll(readSettings(context.files, context.paths));
    context.window.setEnabled(true);
    if (const Status *failure = std::get_if<Status>(&restored)) {
        warn(failure->message());
        return;
    }
    const RestoreOutcome &outcome = std::get<RestoreOutcome>(restored);
    QString done = QStringLiteral("数据已恢复。");
    if (!outcome.keptAs.isEmpty())
        done += QStringLiteral("\n原来的数据保存在：\n%1").arg(QDir::toNativeSeparators(outcome.keptAs));
    if (!outcome.iconsNotWritten.isEmpty())
        done += QStringLiteral("\n\n这些类别图标没能放回 tub/lbtb：\n%1").arg(outcome.iconsNotWritten.join(u'\n'));
    showNotice(done, {NoticeButtons::Ok, outcome.iconsNotWritten.isEmpty() ? NoticeIcon::Information
                                                                           : NoticeIcon::Warning});
}
