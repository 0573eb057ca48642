/*
 * Packs the data files and category icons into one backup sealed under a key derived from the
 * record password, reads such a backup back with checks, and restores it. collectBackup flushes
 * open records, reads every data file and opens each under the password through summarize before
 * anything is written; writeBackup lays the entries out after a header and seals them where they
 * lie. parseBackup checks magic, version, key and every entry before any use, and its entries
 * point into the decrypted buffer it keeps in contents. restoreBackup first writes a backup of the
 * current data into the program folder, then writes the differing data files in one FileChangeSet,
 * and the icons last.
 */
#include "store/data_backup.h"

#include "platform/atomic_file.h"
#include "platform/outside_file.h"
#include "store/data_paths.h"
#include "store/file_change_set.h"
#include "store/record_file.h"
#include "store/record_file_service.h"
#include "store/record_folder_check.h"
#include "store/sealed_file.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <sodium.h>

#include <algorithm>
#include <cstring>

// A backup is a sealed file (sealed_file.h) of magic "KDRB", format version 1.
// The contents: u64 time made (milliseconds since 1970, UTC), u32 entry count, per entry u8 kind
// (1 data file, 2 category icon), u32 name length, the name in UTF-8, u32 length, the bytes.
namespace {
// Read only to tell the user that a data file was chosen in place of a backup.
constexpr char kMagic[4] = {'K', 'D', 'R', 'B'};
constexpr char kRecordFileMagic[4] = {'K', 'D', 'R', 'L'};
constexpr quint16 kFormatVersion = 1;
using sealed::kHeaderBytes;
using sealed::kTagBytes;
constexpr quint8 kDataFileEntry = 1;
constexpr quint8 kCategoryIconEntry = 2;
// Both caps apply when files are read for a backup and when entries are accepted from one.
constexpr qint64 kMaxIconBytes = 16 * 1024 * 1024;
constexpr qint64 kMaxDataFileBytes = 64 * 1024 * 1024;

// Little-endian, lowest byte first: 0x01020304 is written as 04 03 02 01.
void putU32(QByteArray &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char(v >> (8 * i)));
}

void putU64(QByteArray &out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.append(char(v >> (8 * i)));
}

// A u32 length and then the bytes, the form in.counted() reads back.
void putBytes(QByteArray &out, QByteArrayView bytes)
{
    putU32(out, std::uint32_t(bytes.size()));
    out.append(bytes);
}

// The same rule for names listed from the icon folder and names taken from a backup: not empty, at
// most 255 UTF-16 units, no leading dot, no slash, no control character, ending in .ico in any
// case.
bool isIconName(const QString &name)
{
    return !name.isEmpty() && name.size() <= 255 && !name.startsWith(u'.') &&
           !name.contains(u'/') &&
           std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; }) &&
           name.endsWith(QStringLiteral(".ico"), Qt::CaseInsensitive);
}

// The data file names of folder, as a listing gives them.
QStringList dataFileNames(const QString &folder)
{
    // Hidden and system files are listed too, sorted by name, and then kept only when
    // isDataFileName accepts them.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    names.removeIf([](const QString &name) { return !isDataFileName(name); });
    return names;
}

// Opens every data file of the backup under the record password and counts what it holds. A
// file that does not open is the failure.
std::variant<DataBackup::Summary, Status> summarize(const QList<DataBackup::Entry> &dataFiles,
                                                    RecordFileService &files, const QString &whose,
                                                    QHash<QString, int> *recordCounts = nullptr)
{
    DataBackup::Summary summary;
    for (const DataBackup::Entry &entry : dataFiles) {
        // Each file is decoded from its bytes, not from disk; the first file that fails ends the
        // summary.
        auto loaded = RecordFile::fromBytes(entry.name, entry.bytes, files.password(), files.keyring());
        if (const Status *failure = std::get_if<Status>(&loaded))
            return Status::failure(QStringLiteral("%1中的 %2 无法读取：%3。").arg(whose, entry.name, failure->reason()),
                                   failure->reason());
        const RecordFile &file = *std::get<std::unique_ptr<RecordFile>>(loaded);
        if (recordCounts)
            recordCounts->insert(entry.name, file.recordCount());
        // Category names come from lbzl.sjk, while section and shortcut records are added up by
        // the parsed file name; every file's record count still goes into recordCounts.
        if (entry.name == u"lbzl.sjk") {
            for (int r = 1; r <= file.recordCount(); ++r)
                summary.categories.append(file.read(r, CategoryName));
        } else if (const auto parsed = parseDataFileName(entry.name); parsed && parsed->kind == DataFileName::Sections) {
            summary.sectionCount += file.recordCount();
        } else if (parsed && parsed->kind == DataFileName::Shortcuts) {
            summary.shortcutCount += file.recordCount();
        }
    }
    return summary;
}

Status damagedBackup(const QString &file)
{
    return Status::failure(
        QStringLiteral("备份文件 %1 已损坏，无法使用。数据没有任何改动。").arg(QDir::toNativeSeparators(file)),
        QStringLiteral("备份文件已损坏"));
}
} // namespace

QString backupFileName(const QDate &day)
{
    return QStringLiteral("Kandrelo数据备份-%1.kbak").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

std::variant<DataBackup, Status> collectBackup(RecordFileService &files, const DataPaths &paths)
{
    // Flushing first makes the bytes read from disk include every unsaved change; a failed flush
    // stops the backup.
    if (Status flushed = files.flushAll(); !flushed)
        return flushed;
    DataBackup backup;
    backup.summary.made = QDateTime::currentDateTimeUtc();
    for (const QString &name : dataFileNames(paths.dataDir())) {
        QString error;
        // Any data file that cannot be read fails the whole backup, so no partial backup is made.
        QByteArray bytes = platform::readOutsideFileHere(paths.dataDir() + u'/' + name, kMaxDataFileBytes, error);
        if (!error.isEmpty())
            return Status::failure(QStringLiteral("数据文件 %1 无法读取：%2").arg(name, error));
        backup.dataFiles.append({name, std::move(bytes)});
    }
    if (backup.dataFiles.isEmpty())
        return Status::failure(QStringLiteral("%1 中没有数据文件可以备份。").arg(QDir::toNativeSeparators(paths.dataDir())));
    // Opening every file under the current password means a backup is only made of files that
    // open.
    auto summary = summarize(backup.dataFiles, files, QStringLiteral("数据文件夹"));
    if (auto *failure = std::get_if<Status>(&summary))
        return Status::failure(failure->message() + QStringLiteral("请先把这个文件移出 sjk 文件夹，再做备份。"));
    // summarize returns a new summary whose time is unset, so the time taken above is put back
    // after the assignment.
    const QDateTime made = backup.summary.made;
    backup.summary = std::get<DataBackup::Summary>(summary);
    backup.summary.made = made;

    const QDir icons(paths.categoryIconDir());
    // entryList leaves hidden files out, and isIconName checks each listed name again.
    for (const QString &name : icons.entryList({QStringLiteral("*.ico")}, QDir::Files, QDir::Name)) {
        if (!isIconName(name))
            continue;
        QString error;
        QByteArray bytes = platform::readOutsideFileHere(icons.filePath(name), kMaxIconBytes, error);
        if (error.isEmpty()) // an icon that cannot be read is left out, as the library leaves it out
            backup.categoryIcons.append({name, std::move(bytes)});
    }
    return backup;
}

Status writeBackup(const DataBackup &backup, const QString &file, RecordFileService &files)
{
    // A fresh key is made for each backup; when that fails nothing is written.
    const auto key = files.keyring().keyForNewFile(files.password());
    if (!key)
        return Status::failure(QStringLiteral("备份没有写成：无法由数据密码生成密钥。"));

    // The contents are put after the header and sealed where they lie: the backup is held in
    // memory once.
    qsizetype contentsSize = 12;
    for (const QList<DataBackup::Entry> *entries : {&backup.dataFiles, &backup.categoryIcons})
        for (const DataBackup::Entry &entry : *entries)
            contentsSize += 9 + 3 * entry.name.size() + entry.bytes.size();
    MasterKey::Salt backupId;
    // The random id goes into the header and into sealing, and parseBackup passes it back as
    // fileId when opening.
    randombytes_buf(backupId.data(), backupId.size());
    QByteArray out = sealed::makeHeader(kMagic, kFormatVersion, *key, backupId);
    out.reserve(kHeaderBytes + contentsSize + kTagBytes);
    putU64(out, std::uint64_t(backup.summary.made.toMSecsSinceEpoch()));
    putU32(out, std::uint32_t(backup.dataFiles.size() + backup.categoryIcons.size()));
    // Data files come before icons, each entry led by its kind byte, and the count written above
    // is their sum.
    for (const auto &[kind, entries] : {std::pair(kDataFileEntry, &backup.dataFiles),
                                        std::pair(kCategoryIconEntry, &backup.categoryIcons)}) {
        for (const DataBackup::Entry &entry : *entries) {
            out.append(char(kind));
            putBytes(out, entry.name.toUtf8());
            putBytes(out, entry.bytes);
        }
    }
    sealed::sealInPlace(out, *key, backupId);

    const QString error = platform::writeFileAtomically(file, out);
    if (!error.isEmpty())
        return Status::failure(
            QStringLiteral("备份没有写成 %1：%2").arg(QDir::toNativeSeparators(file), error));
    return Status::success();
}

std::variant<DataBackup, Status> readBackup(const QString &file, RecordFileService &files)
{
    QString error;
    // The read is capped at kMaxBackupBytes; a read error is reported before any check.
    QByteArray content = platform::readOutsideFileHere(file, kMaxBackupBytes, error);
    if (!error.isEmpty())
        return Status::failure(QStringLiteral("备份文件 %1 无法读取：%2。数据没有任何改动。")
                                   .arg(QDir::toNativeSeparators(file), error));
    return parseBackup(std::move(content), file, files);
}

std::variant<DataBackup, Status> parseBackup(QByteArray content, const QString &file,
                                             RecordFileService &files)
{
    const QString shown = QDir::toNativeSeparators(file);
    // The magic is checked first so a data file chosen by mistake gets its own message rather than
    // "damaged".
    if (!content.startsWith(QByteArrayView(kMagic, 4))) {
        const QString what = content.startsWith(QByteArrayView(kRecordFileMagic, 4))
            ? QStringLiteral("它是一个数据文件，不是备份文件")
            : QStringLiteral("它不是 Kandrelo 的备份文件");
        return Status::failure(QStringLiteral("%1 不能用来恢复：%2。数据没有任何改动。").arg(shown, what));
    }
    // Anything shorter than a header and a tag cannot hold even empty contents.
    if (content.size() < kHeaderBytes + kTagBytes)
        return damagedBackup(file);
    const std::optional<sealed::Header> header = sealed::readHeader(content, kMagic);
    if (!header || !sealed::headerIsWhole(content, header->version))
        return damagedBackup(file);
    // A newer format gets its own message; any other version, or derivation parameters not
    // accepted, counts as damage.
    if (header->version > kFormatVersion)
        return Status::failure(
            QStringLiteral(
                "备份文件 %1 由更新版本的程序写成(格式 %2)，请用新版本恢复。数据没有任何改动。")
                .arg(shown)
                .arg(header->version));
    if (header->version != kFormatVersion || !header->derivationAccepted())
        return damagedBackup(file);
    // The key comes from the current password with the stored salt and parameters. keyMatches
    // tells a wrong password from damage, and a later failure of openInPlace is then reported as
    // damage.
    const auto key = files.keyring().derive(files.password(), header->salt, header->params);
    if (!key)
        return damagedBackup(file);
    if (!header->keyMatches(*key))
        return Status::failure(QStringLiteral("备份文件 %1 是在另一个数据密码下做的,现在的密码打不开它。"
                                              "请把 KANDRELO_RECORD_PASSWORD 设为做备份时的密码后再恢复。数据没有任何改动。")
                                   .arg(shown),
                               kWrongPasswordReason);

    const std::optional<qsizetype> plainLength =
        sealed::openInPlace(content, kHeaderBytes, *key, header->fileId);
    if (!plainLength)
        return damagedBackup(file);

    // The entries refer to the contents where they lie, so the backup is held in memory once.
    content.truncate(kHeaderBytes + *plainLength);
    content.remove(0, kHeaderBytes);
    DataBackup backup;
    backup.contents = std::move(content);
    sealed::ByteReader in(backup.contents);
    backup.summary.made = QDateTime::fromMSecsSinceEpoch(qint64(in.u64()), Qt::UTC);
    const std::uint64_t count = in.u32();
    QSet<QString> dataNames, iconNames;
    // The loop stops at the first failed read; the state is checked after it.
    for (std::uint64_t i = 0; i < count && in.ok(); ++i) {
        const auto kind = in.u8();
        const QString name = QString::fromUtf8(in.counted());
        const QByteArrayView bytes = in.counted();
        // The entry is a view into backup.contents, not a copy, so it is valid only while that
        // buffer is kept unchanged.
        const QByteArray view = QByteArray::fromRawData(bytes.data(), bytes.size());
        // No backup holds a file larger than a backup is made of.
        if (kind == kDataFileEntry && isDataFileName(name) && !dataNames.contains(name) &&
            bytes.size() <= kMaxDataFileBytes) {
            dataNames.insert(name);
            backup.dataFiles.append({name, view});
        } else if (kind == kCategoryIconEntry && isIconName(name) && !iconNames.contains(name) &&
                   bytes.size() <= kMaxIconBytes) {
            iconNames.insert(name);
            backup.categoryIcons.append({name, view});
        } else {
            return damagedBackup(file);
        }
    }
    // The reader must end exactly at the end of the contents: bytes left over, or too few, are
    // damage.
    if (!in.ok() || !in.atEnd())
        return damagedBackup(file);
    // The files lbzl.sjk and bcsj.sjk must both be present.
    if (!dataNames.contains(QStringLiteral("lbzl.sjk")) || !dataNames.contains(QStringLiteral("bcsj.sjk")))
        return Status::failure(
            QStringLiteral("备份文件 %1 不完整：缺少类别或设置文件。数据没有任何改动。")
                .arg(shown));
    QHash<QString, int> recordCounts;
    // The record counts collected here let missingDataFiles judge whether the data is complete.
    auto summary = summarize(backup.dataFiles, files, QStringLiteral("备份"), &recordCounts);
    if (auto *failure = std::get_if<Status>(&summary))
        return Status::failure(QStringLiteral("备份文件 %1 不能用来恢复：%2数据没有任何改动。")
                                   .arg(shown, failure->message()));
    if (const auto missing = missingDataFiles(recordCounts); !missing.isEmpty())
        return Status::failure(
            QStringLiteral("备份文件 %1 中的数据不完整，缺少%2，不能用来恢复。数据没有任何改动。")
                .arg(shown, missingFilesText(missing)));
    const QDateTime made = backup.summary.made;
    backup.summary = std::get<DataBackup::Summary>(summary);
    backup.summary.made = made;
    return backup;
}

std::variant<RestoreOutcome, Status> restoreBackup(const DataBackup &backup, RecordFileService &files,
                                                   const DataPaths &paths)
{
    // Every failure before the commit is worded with this text, since nothing has been changed by
    // then.
    const QString refused = QStringLiteral("没有恢复，数据保持原样：%1");
    if (!QDir().mkpath(paths.dataDir()))
        return Status::failure(refused.arg(QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(paths.dataDir()))));
    RestoreOutcome outcome;
    // Listed before the commit so files not in the backup can be removed, and their bytes kept in
    // stored for comparison.
    const QStringList present = dataFileNames(paths.dataDir());
    QHash<QString, QByteArray> stored; // the data files as they are now
    if (!present.isEmpty()) {
        // The current data is collected and written to the program folder before any change; when
        // either fails the restore is refused.
        auto current = collectBackup(files, paths);
        if (auto *failure = std::get_if<Status>(&current))
            return Status::failure(refused.arg(QStringLiteral("现在的数据无法先做一份备份。") + failure->message()));
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
        // A disk that takes no Chinese names (FAT32 through fusefat) gets the same backup under
        // an ASCII name; when that fails too, its own failure is the cause told.
        Status written = Status::success();
        // The Chinese name is tried first and the ASCII one second; each takes the first name not
        // on disk, adding -2, -3 and so on. Only the last failure's message is reported.
        for (const QString &base : {QStringLiteral("Kandrelo恢复前的数据-"), QStringLiteral("Kandrelo-before-restore-")}) {
            QString kept = paths.appDir() + u'/' + base + stamp + QStringLiteral(".kbak");
            for (int n = 2; QFileInfo::exists(kept); ++n)
                kept = paths.appDir() + u'/' + base + stamp + QStringLiteral("-%1.kbak").arg(n);
            written = writeBackup(std::get<DataBackup>(current), kept, files);
            if (written) {
                outcome.keptAs = kept;
                break;
            }
        }
        if (!written)
            return Status::failure(refused.arg(QStringLiteral("现在的数据无法先备份到程序文件夹 %1。%2")
                                                   .arg(QDir::toNativeSeparators(paths.appDir()), written.message())));
        for (const DataBackup::Entry &entry : std::as_const(std::get<DataBackup>(current).dataFiles))
            stored.insert(entry.name, entry.bytes);
    }

    // Only what differs is written: a file saved since the backup was made differs in every
    // byte (a new nonce), one never saved since is left as it is.
    FileChangeSet change(files, paths.dataDir());
    QSet<QString> restored;
    for (const DataBackup::Entry &entry : backup.dataFiles) {
        restored.insert(entry.name);
        // stored.value gives an empty array for a name not present, so such an entry differs
        // unless it is empty itself; an equal file is not written.
        if (stored.value(entry.name) != entry.bytes)
            change.writeBytes(paths.dataDir() + u'/' + entry.name, entry.bytes);
    }
    // Data files present now but absent from the backup are removed in the same change.
    for (const QString &name : present)
        if (!restored.contains(name))
            change.remove(paths.dataDir() + u'/' + name);
    const ChangeResult committed = change.commit();
    // When the commit does not stand the data is as it was; when it stands, its message can still
    // tell of parts left unfinished.
    if (!committed.stands())
        return Status::failure(refused.arg(committed.message()));
    outcome.unfinished = committed.message();

    // The icons come after the data: a refused restore changes nothing, and an icon that could
    // not be written shows as the fallback icon, which the user is told.
    const QDir icons(paths.categoryIconDir());
    if (!backup.categoryIcons.isEmpty())
        QDir().mkpath(icons.path());
    for (const DataBackup::Entry &entry : backup.categoryIcons) {
        const QString path = icons.filePath(entry.name);
        QString error;
        QFileInfo info(path);
        // An icon already holding the same bytes is skipped; the read's error is dropped because
        // the write below sets it again.
        if (info.isFile() && platform::readOutsideFileHere(path, kMaxIconBytes, error) == entry.bytes)
            continue;
        error = platform::writeFileAtomically(path, entry.bytes);
        // Each failed icon is recorded as name and error, and restoring carries on; icons absent
        // from the backup are left in place.
        if (!error.isEmpty())
            outcome.iconsNotWritten.append(QStringLiteral("%1:%2").arg(entry.name, error));
    }
    return outcome;
}
