/*
 * Re-encrypts every data file of a folder from the old record password to a new one, as a single
 * FileChangeSet commit. Each file is opened under the old password through the service's keyring.
 * A file that fails only for a wrong password is tried again under the new one, which tells a
 * partly rekeyed folder apart from damaged files; either case refuses before anything is staged.
 * One key derived from the new password seals every file, each encoding is reopened in memory
 * before it is staged, and after a full commit every file is loaded again from disk. Once the
 * commit stands, the old password's kept keys are forgotten.
 */
#include "store/record_rekey.h"

#include "platform/outside_file.h"
#include "store/data_paths.h"
#include "store/file_change_set.h"
#include "store/record_file.h"
#include "store/record_file_service.h"

#include <QDir>

#include <memory>
#include <set>

namespace {
// 2^30 bytes (1 GiB) is the most that is read of any one data file.
constexpr qint64 kMaxRecordFileBytes = qint64(1) << 30;

// Every refusal made before the commit stands goes through here, so its message always says that
// the password and the files were left as they were.
Status refused(const QString &why)
{
    return Status::failure(QStringLiteral("密码没有改动，数据文件保持原样：%1").arg(why));
}
} // namespace

Status rekeyRecordFolder(const QString &folder, const QByteArray &oldPassword,
                         const QByteArray &newPassword, int &rewritten)
{
    // Set first so that every early refusal reports 0 files written, which callers read as nothing
    // changed.
    rewritten = 0;
    if (newPassword.isEmpty())
        return refused(QStringLiteral("新密码是空的。"));
    if (newPassword == oldPassword)
        return refused(QStringLiteral("新密码和现在的密码相同。"));
    // Only the data files: a sync tool's copy or another file of the folder is left as it is.
    QStringList names = QDir(folder).entryList({QStringLiteral("*.sjk")},
                                               QDir::Files | QDir::CaseSensitive, QDir::Name);
    names.removeIf([](const QString &name) { return !isDataFileName(name); });
    if (names.isEmpty())
        return refused(QStringLiteral("%1 中没有数据文件。").arg(QDir::toNativeSeparators(folder)));

    // The old key is derived in the service's own keyring, so the change's checks find it there.
    RecordFileService service(oldPassword);
    RecordKeyring newKeys;
    struct Opened
    {
        QString path;
        std::unique_ptr<RecordFile> file;
    };
    std::vector<Opened> opened;
    QStringList underNew, unreadable;
    for (const QString &name : names) {
        const QString path = folder + u'/' + name;
        QString error;
        const QByteArray bytes = platform::readOutsideFileHere(path, kMaxRecordFileBytes, error);
        if (!error.isEmpty()) {
            unreadable.append(QStringLiteral("%1(%2)").arg(name, error));
            continue;
        }
        // Each file is decoded under the old password; a file that decodes is kept in memory,
        // decoded, so it can be sealed again below.
        auto loaded = RecordFile::fromBytes(path, bytes, oldPassword, service.keyring());
        if (auto *file = std::get_if<std::unique_ptr<RecordFile>>(&loaded)) {
            opened.push_back({path, std::move(*file)});
            continue;
        }
        const Status failure = std::get<Status>(loaded);
        // Only a wrong-password failure is tried again under the new password, and that attempt
        // uses the separate newKeys keyring; any other failure, or a file that neither password
        // opens, goes to unreadable.
        if (failure.reason() == kWrongPasswordReason &&
            std::holds_alternative<std::unique_ptr<RecordFile>>(
                RecordFile::fromBytes(path, bytes, newPassword, newKeys)))
            underNew.append(name);
        else
            unreadable.append(QStringLiteral("%1(%2)").arg(name, failure.reason()));
    }
    if (!unreadable.isEmpty())
        return refused(
            QStringLiteral("这些文件用现在的数据密码打不开:%1。请先把它们移出数据文件夹,或设好 "
                           "KANDRELO_RECORD_PASSWORD。")
                .arg(unreadable.join(QStringLiteral("、"))));
    // Every file opened with the new password and none with the old, so the rekey was already
    // done.
    if (!underNew.isEmpty() && opened.empty())
        return refused(QStringLiteral("所有数据文件已经是新密码的了。"));
    if (!underNew.isEmpty())
        return refused(
            QStringLiteral(
                "这个文件夹的数据文件用了两个密码:%1 个文件用现在的密码打开,%2 个用新密码打开(%3)。"
                "请先弄清哪个密码是对的,再改一次。")
                .arg(opened.size())
                .arg(underNew.size())
                .arg(underNew.join(QStringLiteral("、"))));

    // newKeys derives this key once from the new password, and setKey below gives the same key to
    // every file.
    const auto newKey = newKeys.keyForNewFile(newPassword);
    if (!newKey)
        return refused(QStringLiteral("无法由新密码生成密钥。"));
    FileChangeSet change(service, folder);
    // Each distinct salt and pair of limits among the old files is collected, so each old
    // derivation's kept keys are forgotten once after the commit.
    std::set<std::pair<MasterKey::Salt, std::pair<std::uint32_t, std::uint32_t>>> oldKeys;
    for (Opened &o : opened) {
        if (const auto settings = RecordFile::keySettings(o.path))
            oldKeys.insert(
                {settings->first, {settings->second.opsLimit, settings->second.memLimit}});
        o.file->setKey(newKey);
        QByteArray bytes = o.file->encoded();
        // The new encoding is decoded again in memory with the new password before it is staged.
        // One file failing here refuses the whole rekey, and the change, never committed, writes
        // nothing.
        if (!std::holds_alternative<std::unique_ptr<RecordFile>>(
                RecordFile::fromBytes(o.path, bytes, newPassword, newKeys)))
            return refused(QStringLiteral("%1 用新密码重写后无法打开。")
                               .arg(QDir(folder).relativeFilePath(o.path)));
        change.writeBytes(o.path, std::move(bytes));
    }
    opened.clear();
    const ChangeResult committed = change.commit();
    // A change that does not stand wrote nothing, so rewritten stays 0.
    if (!committed.stands())
        return refused(committed.message());
    // At this point unreadable and underNew are empty, so every name was opened and rewritten; for
    // example, 12 data files give 12.
    rewritten = int(names.size());

    QStringList failed;
    // Files of a change that stood with steps left are checked by nobody until it is finished.
    for (const QString &name : committed.ok() ? names : QStringList())
        if (auto loaded = RecordFile::load(folder + u'/' + name, newPassword, newKeys);
            std::holds_alternative<Status>(loaded))
            failed.append(name);
    // The old password's keys are of no use any more; a start with it finds nothing kept.
    for (const auto &[salt, params] : oldKeys) {
        // For each old derivation, the keys kept with this salt and those kept without a salt are
        // both dropped.
        RecordKeyring::forgetKept(oldPassword, salt, KdfParams{params.first, params.second});
        RecordKeyring::forgetKept(oldPassword, std::nullopt,
                                  KdfParams{params.first, params.second});
    }
    RecordKeyring::forgetKept(oldPassword);
    // The change stood but steps are left. The new password is in force even though the files were
    // not checked on disk, and rewritten above 0 tells the caller so.
    if (!committed.ok())
        return Status::failure(QStringLiteral("新密码已经生效：所有数据文件都已用新密码写好。%1")
                                   .arg(committed.message()));
    if (!failed.isEmpty())
        return Status::failure(
            QStringLiteral("文件已用新密码重写，但这些文件随后无法用新密码打开：%1")
                .arg(failed.join(QStringLiteral("、"))));
    return Status::success();
}
