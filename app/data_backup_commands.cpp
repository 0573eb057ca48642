/*
 * Runs the program menu's backup and restore commands. Each command picks a file through the
 * context's pickers, works on the record files through store functions, and reports the outcome in
 * a notice. Backup refuses the data folder itself as a target, finishes any leftover multi-file
 * change, collects the data and writes it. Restore reads and checks the backup on a worker thread,
 * asks for confirmation using its summary, replaces the data and reloads the launcher. A failed
 * step ends the command with a warning that carries the Status message.
 */
#include "app/data_backup_commands.h"

#include "platform/file_pickers.h"
#include "store/data_backup.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "store/file_change_set.h"
#include "store/record_key.h"
#include "store/settings.h"
#include "view/command_context.h"
#include "view/launcher.h"
#include "view/notice.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>
#include <QWidget>

#include <memory>
#include <optional>

namespace {
// Description and pattern pairs separated by '|', used by both the save and the open picker.
const QString kBackupFilter = QStringLiteral("Kandrelo 备份(kbak)|*.kbak|所有文件|*");

QString shownTime(const QDateTime &utc)
{
    // Stored times are UTC; they are shown in local time, to the minute.
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void warn(const QString &text)
{
    showNotice(text, {NoticeButtons::Ok, NoticeIcon::Warning});
}

// Reads and checks the backup on a thread of its own (a large file takes a while to read and
// decrypt) while the window goes on answering under a progress dialog.
std::variant<DataBackup, Status> readBackupAside(QWidget &window, const QString &file,
                                                 const QByteArray &password)
{
    // A range of 0 to 0 makes the bar a busy indicator with no percentage; with no cancel button,
    // window modality and no show delay, the window takes no input while the file is read.
    QProgressDialog progress(QStringLiteral("正在读取并检查备份文件……"), QString(), 0, 0, &window);
    progress.setWindowTitle(QStringLiteral("恢复数据"));
    progress.setCancelButton(nullptr);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    std::optional<std::variant<DataBackup, Status>> read;
    // The worker builds its own RecordFileService from the password and writes its result into
    // read, which lives in this stack frame; file and password are captured as copies.
    std::unique_ptr<QThread> worker(QThread::create([&read, file, password] {
        RecordFileService files(password);
        read = readBackup(file, files);
    }));
    QEventLoop loop;
    // Connected before start, so even a very quick thread cannot finish before its finished signal
    // quits the local loop.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    progress.show();
    loop.exec();
    // After the loop quits, wait() makes sure the thread has fully ended before read is used and
    // the QThread is destroyed.
    worker->wait();
    return std::move(*read);
}
} // namespace

QString backupDoneText(const QString &file, const DataBackup::Summary &summary, bool ownPassword)
{
    // For example, a summary with 2 categories, 5 sections and 40 shortcuts gives "共 2 个类别、5
    // 个栏目、40 个快捷方式", with the path in native separators.
    QString text = QStringLiteral("数据已备份到:\n%1\n\n共 %2 个类别、%3 个栏目、%4 个快捷方式。")
                       .arg(QDir::toNativeSeparators(file))
                       .arg(summary.categories.size())
                       .arg(summary.sectionCount)
                       .arg(summary.shortcutCount);
    // With the built-in record password any Kandrelo restores the backup; only a password of the
    // user's own must be set again to restore it.
    if (ownPassword)
        text += QStringLiteral("\n\n备份用你设置的记录密码（KANDRELO_RECORD_PASSWORD）加密，"
                               "恢复时也要设置同一个密码。");
    return text;
}

void backUpData(const CommandContext &context)
{
    const QString suggested = QDir::home().filePath(backupFileName(QDate::currentDate()));
    const QString file = context.pickers.saveFile(&context.window, QStringLiteral("备份数据"),
                                                  kBackupFilter, suggested);
    // An empty name ends the command without any notice.
    if (file.isEmpty())
        return;
    // Compares the chosen file's folder with the data folder through QFileInfo equality, so a
    // backup written directly into the data folder is refused.
    if (QFileInfo(QFileInfo(file).absolutePath()) == QFileInfo(context.paths.dataDir())) {
        warn(QStringLiteral("备份不能放在数据文件夹 sjk 里，请另选一个地方。"));
        return;
    }
    // A change of several files this launcher left unfinished is finished first: a backup never
    // holds half of one.
    if (Status finished = FileChangeSet::finishLeftOver(context.paths.dataDir()); !finished) {
        warn(QStringLiteral("备份没有写成：%1").arg(finished.message()));
        return;
    }
    auto collected = collectBackup(context.files, context.paths);
    // collectBackup returns either a DataBackup or a Status; the failure case is checked with
    // get_if before get is used.
    if (const Status *failure = std::get_if<Status>(&collected)) {
        warn(QStringLiteral("备份没有写成：%1").arg(failure->message()));
        return;
    }
    const DataBackup &backup = std::get<DataBackup>(collected);
    if (Status written = writeBackup(backup, file, context.files); !written) {
        // The write failure's own message is shown without the prefix that collection failures
        // get.
        warn(written.message());
        return;
    }
    showNotice(backupDoneText(file, backup.summary, recordPasswordIsOwn()));
}

void restoreData(const CommandContext &context)
{
    const QString file = context.pickers.openFile(&context.window, QStringLiteral("恢复数据"),
                                                  kBackupFilter, platform::PickerKind::Backups);
    if (file.isEmpty())
        return;
    // The context's record password is passed on, so the worker reads the backup with the password
    // the running program uses.
    auto read = readBackupAside(context.window, file, context.files.password());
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
    // Any answer but Yes leaves the current data untouched.
    if (showNotice(question, {NoticeButtons::YesNo, NoticeIcon::Question}) != NoticeYes)
        return;

    // restoreBackup runs on this thread; the window is disabled so no input reaches it until the
    // reload below has finished.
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
    // The unfinished text is appended as is, with no separator added here.
    if (!outcome.unfinished.isEmpty())
        done += outcome.unfinished;
    if (!outcome.keptAs.isEmpty())
        done += QStringLiteral("\n原来的数据保存在：\n%1")
                    .arg(QDir::toNativeSeparators(outcome.keptAs));
    if (!outcome.iconsNotWritten.isEmpty())
        done += QStringLiteral("\n\n这些类别图标没能放回 tub/lbtb：\n%1")
                    .arg(outcome.iconsNotWritten.join(u'\n'));
    // The notice is an information notice only when every icon was written and nothing was left
    // unfinished; a single unwritten icon already makes it a warning.
    const bool whole = outcome.iconsNotWritten.isEmpty() && outcome.unfinished.isEmpty();
    showNotice(done, {NoticeButtons::Ok, whole ? NoticeIcon::Information : NoticeIcon::Warning});
}
