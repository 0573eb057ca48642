/*
 * Implements the kandrelo-records command line. runRecordsCommand checks each command's argument
 * count and hands it to one function per command; each function writes results to out and messages
 * to err and returns 0, 1 or 2 as the usage text sets out. Commands that read or change the data
 * take the data folder's DataFolderLock, and first finish or undo a cut-off change of several
 * files through FileChangeSet. set and append edit one file through a RecordFileService and save
 * it with close; backup, restore, import, export and rekey pass the work on to the backup, JSON
 * and rekey code. A launcher holding the lock makes set, append, restore, import and rekey refuse,
 * and makes backup read the data again until two reads agree.
 */
#include "store/records_command.h"

#include "platform/single_instance.h"
#include "platform/outside_file.h"
#include "platform/terminal.h"
#include "store/data_backup.h"
#include "store/data_paths.h"
#include "store/file_change_set.h"
#include "store/record_file_service.h"
#include "store/record_folder_check.h"
#include "store/record_rekey.h"
#include "store/records_json.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>

namespace {

// Exit statuses as the usage text lists them: 0 for success, 1 for a failure of files, records or
// verification, 2 for a command line that was not understood.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;
// append takes at most this many texts, and conflicts prints at most this many per command so that
// each printed line is an append that runRecordsCommand accepts.
constexpr int kMaxAppendTexts = 9;

// Every line written to err starts with this prefix.
constexpr QStringView kName = u"kandrelo-records: ";

constexpr QStringView kUsage =
    u"Usage: kandrelo-records COMMAND [ARGUMENTS]\n"
    u"\n"
    u"Reads and edits the record files (sjk/*.sjk) of a Kandrelo program folder.\n"
    u"\n"
    u"Commands:\n"
    u"  list [DIR]                  each record file with its kind and record count\n"
    u"  dump FILE                   the fields and records of FILE as UTF-8 JSON\n"
    u"  verify DIR                  checks that every record file opens and authenticates\n"
    u"                              and that every file the data names is there\n"
    u"  set FILE RECORD FIELD TEXT  writes TEXT into one field of one record\n"
    u"  append FILE TEXT...         adds a record of 1 to 9 texts, in field order\n"
    u"  backup DIR FILE             writes all data of DIR and its category icons to one\n"
    u"                              backup file, sealed under the record password\n"
    u"  restore [--new] FILE DIR    puts a backup's data in place of DIR's, keeping DIR's\n"
    u"                              data as an automatic backup in the program folder first\n"
    u"  export DIR                  all records of DIR as UTF-8 JSON (plain text!)\n"
    u"  import [--new] JSON DIR     replaces DIR's records with those of an export\n"
    u"  rekey DIR [--new-password-env NAME]\n"
    u"                              puts every record file of DIR under a new password,\n"
    u"                              asked twice on the terminal or read from the\n"
    u"                              environment variable NAME\n"
    u"  conflicts DIR               for each copy a sync tool left of a shortcut file,\n"
    u"                              the shortcuts it holds that ours lacks, as append\n"
    u"                              commands that take them over\n"
    u"  help, --help, -h            this text\n"
    u"\n"
    u"DIR is a program folder or its sjk folder; list takes the current folder by default.\n"
    u"restore and import write only into a program folder: one with kandrelo beside its sjk\n"
    u"folder, or whose sjk folder holds Kandrelo's data; --new lets them make a new one in DIR.\n"
    u"RECORD and FIELD numbers start at 1; FIELD may also be a field name. Fields that\n"
    u"append is given no text for are left empty. A text longer than its field's maximum\n"
    u"length is cut to fit, with a warning.\n"
    u"\n"
    u"set and append refuse to run while Kandrelo runs on the folder: the running launcher\n"
    u"keeps the records in memory and would overwrite the change when it next saves. restore,\n"
    u"import and rekey are refused the same way; each is one all-or-nothing change.\n"
    u"\n"
    u"The record password is read from KANDRELO_RECORD_PASSWORD, else the built-in one is\n"
    u"used, as the launcher does.\n"
    u"\n"
    u"Exit status: 0 success; 1 a file that cannot be read or saved, a record or field\n"
    u"that does not exist, or a folder that did not verify; 2 a command line that could\n"
    u"not be understood.\n";

// Messages from the store may span several lines; reports on err are kept to one line each.
QString oneLine(QString message)
{
    return message.replace(u'\n', u' ');
}

// Both helpers print one prefixed message to err and return the exit status, so callers can return
// their result directly.
int fail(QTextStream &err, const QString &message)
{
    err << kName << message << '\n';
    return kFailure;
}

int usageError(QTextStream &err, const QString &message)
{
    err << kName << message << "\nRun 'kandrelo-records --help' for the commands.\n";
    return kUsageError;
}

// What the launcher uses a record file for, told by its name; the order of the listing.
struct Kind
{
    int group = 0; // settings, categories, sections and shortcuts, temporary, unknown
    // Within group 2, files sort by category and then by section; a sections file takes section 0,
    // so it comes before its category's shortcut files.
    int category = 0;
    int section = 0;
    QString text;
};

Kind kindOf(const QString &name)
{
    static const QRegularExpression parked(
        QStringLiteral(u"\\Alb[1-9][0-9]*lm(zl|[1-9][0-9]*sj)\\(s\\)\\.sjk\\z"));
    // Names that parseDataFileName accepts are the launcher's own data files; every other name
    // falls through to the checks below.
    if (const auto parsed = parseDataFileName(name)) {
        const int n = parsed->category;
        const int m = parsed->section;
        switch (parsed->kind) {
        case DataFileName::Settings:
            return {0, 0, 0, QStringLiteral("settings")};
        case DataFileName::Categories:
            return {1, 0, 0, QStringLiteral("categories")};
        case DataFileName::Sections:
            return {2, n, 0, QStringLiteral("sections of category %1").arg(n)};
        case DataFileName::Shortcuts:
            return {2, n, m, QStringLiteral("shortcuts of category %1 section %2").arg(n).arg(m)};
        case DataFileName::Usage:
            // Launch counts take the largest int as their category, so they sort after every
            // category's files in group 2.
            return {2, std::numeric_limits<int>::max(), 0, QStringLiteral("launch counts")};
        }
    }
    // Reached only by names parseDataFileName rejects: ls.sjk and the names the parked pattern
    // matches are listed as temporary.
    if (name == u"ls.sjk" || parked.match(name).hasMatch())
        return {3, 0, 0, QStringLiteral("temporary")};
    // A sync tool's copy is listed with the name of the data file it copies, and sorts with the
    // unknown files.
    if (const auto original = syncCopyOf(name))
        return {4, 0, 0, QStringLiteral("同步冲突副本 of %1").arg(*original)};
    return {4, 0, 0, QStringLiteral("unknown")};
}

// The folder holding the record files: the sjk folder of a program folder, or dir itself.
std::optional<QString> recordFolder(const QString &dir, QTextStream &err)
{
    if (!QFileInfo(dir).isDir()) {
        fail(err, QStringLiteral("%1 is not a folder").arg(dir));
        return std::nullopt;
    }
    // DataPaths gives the data folder of dir taken as a program folder; when that folder does not
    // exist, dir itself is taken to be the data folder.
    const QString data = DataPaths(dir).dataDir();
    return QFileInfo(data).isDir() ? data : QDir::cleanPath(dir);
}

// The names of the record files in folder, in the order of the listing. Temporary save files
// ("name.sjk.tmp-XXXXXX") are left out by the pattern.
QStringList recordFileNames(const QString &folder)
{
    QStringList names = QDir(folder).entryList({QStringLiteral("*.sjk")},
                                               QDir::Files | QDir::CaseSensitive, QDir::Name);
    // stable_sort keeps the alphabetical order from entryList among files with the same group,
    // category and section, for example two unknown files.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const Kind x = kindOf(a);
        const Kind y = kindOf(b);
        return std::tie(x.group, x.category, x.section) < std::tie(y.group, y.category, y.section);
    });
    return names;
}

bool openCurrent(RecordFileService &files, const QString &path, QTextStream &err)
{
    const Status opened = files.open(path);
    if (!opened) {
        fail(err, oneLine(opened.message()));
        return false;
    }
    files.makeCurrent(path);
    return true;
}

// The field a command-line word names: a number from 1, or a field name. 0 when none.
int fieldNumber(const RecordFileService &files, const QString &word)
{
    bool isNumber = false;
    // A word that reads as a number is only ever taken as a number: out of range it gives 0 and is
    // never looked up as a field name.
    const int number = word.toInt(&isNumber);
    if (isNumber)
        return number >= 1 && number <= files.fieldCount() ? number : 0;
    // Names must match exactly, and the first field with that name wins.
    for (int field = 1; field <= files.fieldCount(); ++field)
        if (files.fieldName(field) == word)
            return field;
    return 0;
}

QString fieldNames(const RecordFileService &files)
{
    QStringList names;
    for (int field = 1; field <= files.fieldCount(); ++field)
        names.append(QStringLiteral("%1 %2").arg(field).arg(files.fieldName(field)));
    return names.join(QStringLiteral(", "));
}

// Reads back what the current record's field holds and warns when the store cut the text.
void warnIfCut(const RecordFileService &files, int field, const QString &given, QTextStream &err)
{
    // Reads back the current record, so the caller must have made the edited record current. The
    // lengths in the warning are QString sizes.
    const QString stored = files.readField(field);
    if (stored != given)
        err << kName << "warning: the text for field " << field << " (" << files.fieldName(field)
            << ") is longer than the field allows and was cut to " << stored.size() << " of "
            << given.size() << " characters\n";
}

// A running launcher keeps its records in memory and would save over an edit, so an edit takes
// the data folder's lock first and holds it until the tool ends. Nothing when it may go on.
std::optional<int> refuseWhileLauncherRuns(platform::DataFolderLock &lock, const QString &path, QTextStream &err)
{
    // The tool leaves no lock file of its own behind.
    if (lock.acquire(platform::DataFolderLock::Create::No) != platform::DataFolderLock::Result::HeldElsewhere)
        return std::nullopt;
    // Only a lock held by a launcher refuses; any other result of acquire lets the edit go on.
    return fail(err, QStringLiteral("Kandrelo is running on %1 and keeps its records in memory; close it, then "
                                    "run this command again (nothing was changed)")
                         .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
}

// A change of several files that was cut off is finished (or undone, when it never stood) under
// the folder's lock before a command reads or writes the folder: an edit made before it would be
// undone when it is finished later, and a copy would hold half of it. False, with the reason
// told, when that cannot be done; nothing was changed then.
bool finishCutOffChange(platform::DataFolderLock &lock, const QString &dataDir, QTextStream &err)
{
    // With no cut-off change the lock is not taken here, so a running launcher does not stop a
    // command that has nothing to finish.
    if (!FileChangeSet::isCutOff(dataDir))
        return true;
    if (lock.acquire() == platform::DataFolderLock::Result::HeldElsewhere) {
        fail(err, QStringLiteral("Kandrelo is running on %1 and a change of several files there is not finished yet; "
                                 "close Kandrelo and start it again, then run this command again (nothing was changed)")
                      .arg(QDir::toNativeSeparators(dataDir)));
        return false;
    }
    // recover finishes a change that stood and undoes one that never stood; if it fails, the
    // command stops before touching any file.
    if (Status recovered = FileChangeSet::recover(dataDir); !recovered) {
        fail(err, oneLine(recovered.message()) + QStringLiteral(" (nothing was changed)"));
        return false;
    }
    return true;
}

// Saves the changed file. close() saves once and forgets the file, so a failed save is
// reported here and not retried unseen when the service ends.
int save(RecordFileService &files, const QString &path, QTextStream &err)
{
    const Status saved = files.close(path);
    return saved ? kSuccess : fail(err, oneLine(saved.message()));
}

int list(const QString &dir, QTextStream &out, QTextStream &err)
{
    const auto folder = recordFolder(dir, err);
    if (!folder)
        return kFailure;
    const QStringList names = recordFileNames(*folder);
    // An empty folder is reported on err, but list still exits 0.
    if (names.isEmpty())
        err << kName << "no record files in " << *folder << '\n';
    RecordFileService files;
    for (const QString &name : names) {
        const QString path = *folder + u'/' + name;
        out << name << '\t' << kindOf(name).text << '\t';
        // Only our own names are read as record files.
        if (!isDataFileName(name)) {
            out << "not a data file, not read\n";
            continue;
        }
        // A file that cannot be opened is reported on its own line and the listing goes on; once
        // the folder exists, list exits 0 whatever the files hold.
        if (const Status opened = files.open(path); !opened) {
            out << "unreadable: " << oneLine(opened.message()) << '\n';
            continue;
        }
        files.makeCurrent(path);
        const int count = files.recordCount();
        out << count << (count == 1 ? " record\n" : " records\n");
        (void)files.close(path);
    }
    return kSuccess;
}

int verify(const QString &dir, QTextStream &out, QTextStream &err)
{
    const auto folder = recordFolder(dir, err);
    if (!folder)
        return kFailure;
    QStringList names = recordFileNames(*folder);
    // Only data file names are counted here; the other names come back from the check in
    // check.others.
    names.removeIf([](const QString &name) { return !isDataFileName(name); });
    if (names.isEmpty())
        return fail(err, QStringLiteral("no record files in %1").arg(*folder));
    // Checked apart from the folder check, so a cut-off change is reported and fails verification
    // even when every file reads.
    const bool cutOff = FileChangeSet::isCutOff(*folder);
    if (cutOff)
        out << "a change of several files was cut off; starting Kandrelo finishes or undoes it\n";
    const RecordFolderCheck check = checkRecordFolder(*folder, configuredRecordPassword());
    // Unreadable files are printed in listing order, not in the order the check found them.
    for (const QString &name : names)
        for (const RecordFolderCheck::Unreadable &file : check.unreadable)
            if (file.name == name)
                out << name << ": " << oneLine(file.message) << '\n';
    for (const RecordFolderCheck::Missing &file : check.missing)
        out << file.name << ": " << (file.isFolder ? "a folder, not a record file" : "missing")
            << ", needed for the " << file.use << '\n';
    // For example, 10 data files of which 2 are unreadable print "8 of 10".
    out << names.size() - check.unreadable.size() << " of " << names.size() << " record files are fine\n";
    // Files that are not ours are never read, rewritten or counted; they are named apart.
    if (!check.others.isEmpty())
        out << "not data files, not read (" << check.others.size() << "):\n";
    for (const RecordFolderCheck::Other &other : check.others) {
        if (other.copyOf.isEmpty())
            out << "  " << other.name << ": not a data file name\n";
        else
            out << "  " << other.name << ": 同步冲突副本, a copy a sync tool left of " << other.copyOf
                << ", which is the file in use (see: kandrelo-records conflicts)\n";
    }
    if (!check.missing.isEmpty())
        out << check.missing.size() << (check.missing.size() == 1 ? " needed record file is" : " needed record files are")
            << " missing\n";
    return check.ok() && !cutOff ? kSuccess : kFailure;
}

int dump(const QString &path, QTextStream &out, QTextStream &err)
{
    RecordFileService files;
    if (!openCurrent(files, path, err))
        return kFailure;
    // The whole current file, its fields and records, becomes one JSON object that is printed
    // indented as UTF-8.
    const QJsonObject table = currentFileJson(files);
    out << QString::fromUtf8(QJsonDocument(table).toJson(QJsonDocument::Indented));
    return kSuccess;
}

int set(const QStringList &args, QTextStream &err)
{
    const QString &path = args[0];
    // The lock is of FILE's folder and the lock object lives for the whole command.
    platform::DataFolderLock lock(QFileInfo(path).absolutePath());
    if (const auto refused = refuseWhileLauncherRuns(lock, path, err))
        return *refused;
    if (!finishCutOffChange(lock, QFileInfo(path).absolutePath(), err))
        return kFailure;
    RecordFileService files;
    if (!openCurrent(files, path, err))
        return kFailure;
    bool isNumber = false;
    const int record = args[1].toInt(&isNumber);
    // For example, with 5 records the words 0, 6 and x are all refused, and the message names
    // records 1 to 5.
    if (!isNumber || record < 1 || record > files.recordCount())
        return fail(err, QStringLiteral("there is no record %1 in %2: it has records 1 to %3")
                             .arg(args[1], path)
                             .arg(files.recordCount()));
    const int field = fieldNumber(files, args[2]);
    if (field == 0)
        return fail(err, QStringLiteral("there is no field %1 in %2: its fields are %3")
                             .arg(args[2], path, fieldNames(files)));
    // goTo makes the record current; writeField and the read-back in warnIfCut both act on the
    // current record.
    files.goTo(record);
    if (!files.writeField(field, args[3]))
        return fail(err,
                    QStringLiteral("could not write field %1 of record %2").arg(field).arg(record));
    warnIfCut(files, field, args[3], err);
    return save(files, path, err);
}

int append(const QStringList &args, QTextStream &err)
{
    const QString &path = args[0];
    // Texts fill fields from 1 in order; runRecordsCommand has already limited them to 1 to 9.
    const QStringList texts = args.mid(1);
    platform::DataFolderLock lock(QFileInfo(path).absolutePath());
    if (const auto refused = refuseWhileLauncherRuns(lock, path, err))
        return *refused;
    if (!finishCutOffChange(lock, QFileInfo(path).absolutePath(), err))
        return kFailure;
    RecordFileService files;
    if (!openCurrent(files, path, err))
        return kFailure;
    // More texts than the file has fields are refused before anything is written; fewer are passed
    // to append as they are.
    if (texts.size() > files.fieldCount())
        return fail(
            err, QStringLiteral(
                     "too many texts: %1 has %2 field(s), %3 texts were given; its fields are %4")
                     .arg(path)
                     .arg(files.fieldCount())
                     .arg(texts.size())
                     .arg(fieldNames(files)));
    if (!files.append(texts))
        return fail(err, QStringLiteral("could not add a record to %1").arg(path));
    // Only the fields that were given a text are checked for cutting.
    for (int field = 1; field <= texts.size(); ++field)
        warnIfCut(files, field, texts[field - 1], err);
    return save(files, path, err);
}

// The program folder DIR names: DIR itself, or the parent of DIR when DIR is a data folder
// (named sjk, without an sjk folder of its own).
DataPaths programFolder(const QString &dir)
{
    const QFileInfo info(dir);
    // For example, /p/sjk with no /p/sjk/sjk is read as the program folder /p, while /p itself
    // stays /p.
    if (info.fileName() == u"sjk" && !QFileInfo(dir + QStringLiteral("/sjk")).isDir())
        return DataPaths(info.absolutePath());
    return DataPaths(dir);
}

// Takes the data folder's launcher lock for a change a running launcher would undo or be
// undone by. False, with the reason told, when a launcher holds the folder.
bool lockOut(platform::DataFolderLock &lock, const QString &dataDir, QTextStream &err)
{
    // acquire is called with its default here, not with Create::No as in refuseWhileLauncherRuns,
    // and the caller's lock object keeps what it took.
    if (lock.acquire() != platform::DataFolderLock::Result::HeldElsewhere)
        return true;
    fail(err, QStringLiteral("Kandrelo is running on %1; close it first (nothing was changed)")
                  .arg(QDir::toNativeSeparators(dataDir)));
    return false;
}

bool sameFiles(const QList<DataBackup::Entry> &a, const QList<DataBackup::Entry> &b)
{
    // The four-iterator std::equal also requires equal lengths. Only data files are compared, by
    // name and bytes, in order; category icons are not.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DataBackup::Entry &x, const DataBackup::Entry &y) {
        return x.name == y.name && x.bytes == y.bytes;
    });
}

int backup(const QString &dir, const QString &file, QTextStream &out, QTextStream &err)
{
    if (!QFileInfo(dir).isDir())
        return fail(err, QStringLiteral("%1 is not a folder").arg(dir));
    const DataPaths paths = programFolder(dir);
    if (QFileInfo(QFileInfo(file).absolutePath()) == QFileInfo(paths.dataDir()))
        return fail(err, QStringLiteral("the backup cannot go into the data folder %1 itself").arg(paths.dataDir()));
    if (QFileInfo::exists(file))
        return fail(err, QStringLiteral("%1 already exists; choose another name or remove it first").arg(file));
    RecordFileService files;
    // A launcher running on the folder may save while the files are read. Then the backup is
    // made of two reads that agree byte for byte with no change of several files under way
    // between them: every file stood still over that moment, so the backup holds the data as
    // it was then, never half of a change.
    platform::DataFolderLock lock(paths.dataDir());
    // beside is true when a launcher holds the folder; then no lock is taken and the reads below
    // repeat until two of them agree.
    const bool beside = lock.acquire(platform::DataFolderLock::Create::No) ==
                        platform::DataFolderLock::Result::HeldElsewhere;
    // With no launcher running, a cut-off change is finished first, so a single read is enough.
    if (!beside && !finishCutOffChange(lock, paths.dataDir(), err))
        return kFailure;
    auto collected = collectBackup(files, paths);
    // After the first read come at most 51 more, 20 ms apart. A pair that agrees, with no cut-off
    // change, ends the loop; when tries reaches 50 without one, the backup is refused. A read that
    // fails ends the loop with its Status in collected.
    for (int tries = 0; beside && std::holds_alternative<DataBackup>(collected); ++tries) {
        const bool steady = !FileChangeSet::isCutOff(paths.dataDir());
        auto again = collectBackup(files, paths);
        if (steady && std::holds_alternative<DataBackup>(again) &&
            sameFiles(std::get<DataBackup>(again).dataFiles, std::get<DataBackup>(collected).dataFiles))
            break;
        // The last attempt tells a change still under way apart from data that merely kept
        // changing.
        if (tries == 50 && !steady)
            return fail(err, QStringLiteral("Kandrelo is running on %1 and a change of several files there is not "
                                            "finished yet, so no backup was written; close Kandrelo and start it "
                                            "again, then run this command again")
                                 .arg(QDir::toNativeSeparators(paths.dataDir())));
        if (tries == 50)
            return fail(err, QStringLiteral("the data in %1 kept changing while it was read; run this command again")
                                 .arg(QDir::toNativeSeparators(paths.dataDir())));
        // The newer read becomes the one that the next read must match.
        collected = std::move(again);
        QThread::msleep(20);
    }
    if (auto *failure = std::get_if<Status>(&collected))
        return fail(err, oneLine(failure->message()));
    const DataBackup &data = std::get<DataBackup>(collected);
    if (Status written = writeBackup(data, file, files); !written)
        return fail(err, oneLine(written.message()));
    out << "backed up " << data.dataFiles.size() << " data files and " << data.categoryIcons.size()
        << " category icons (" << data.summary.categories.size() << " categories, "
        << data.summary.shortcutCount << " shortcuts) to " << file << '\n';
    return kSuccess;
}

// Whether restore or import may write into the folder: a program folder of ours, with the
// launcher beside its data folder or data of ours in it, or any folder when a new one is asked
// for. Told when not.
bool mayWriteInto(const QString &dir, const DataPaths &paths, bool makeNew, QTextStream &err)
{
    if (!QFileInfo(dir).isDir()) {
        fail(err, QStringLiteral("%1 is not a folder").arg(dir));
        return false;
    }
    // A kandrelo file beside the data folder marks a program folder without looking into the data.
    if (makeNew || QFileInfo(paths.appDir() + QStringLiteral("/kandrelo")).isFile())
        return true;
    // Hidden and system files are listed too, so a hidden lock file also counts as Kandrelo data.
    const QStringList inData =
        QDir(paths.dataDir()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    if (std::any_of(inData.begin(), inData.end(), [](const QString &name) {
            return isDataFileName(name) || name == u"kandrelo.lock";
        }))
        return true;
    fail(err,
         QStringLiteral(
             "%1 is no Kandrelo program folder (no kandrelo beside its sjk folder, no Kandrelo "
             "data in it); name the program folder, or add --new to make a new one there "
             "(nothing was changed)")
             .arg(QDir::toNativeSeparators(dir)));
    return false;
}

int restore(const QString &file, const QString &dir, bool makeNew, QTextStream &out,
            QTextStream &err)
{
    const DataPaths paths = programFolder(dir);
    if (!mayWriteInto(dir, paths, makeNew, err))
        return kFailure;
    RecordFileService files;
    // The backup is read before the data folder is made or locked, so a backup that cannot be read
    // leaves DIR as it was.
    auto read = readBackup(file, files);
    if (auto *failure = std::get_if<Status>(&read))
        return fail(err, oneLine(failure->message()));
    // The data folder is made before its lock is taken in it, which lets --new start from a folder
    // without one.
    QDir().mkpath(paths.dataDir());
    platform::DataFolderLock lock(paths.dataDir());
    // lockOut refuses while a launcher runs; after that, a cut-off change is finished before the
    // restore replaces the data.
    if (!lockOut(lock, paths.dataDir(), err) || !finishCutOffChange(lock, paths.dataDir(), err))
        return kFailure;
    const DataBackup &data = std::get<DataBackup>(read);
    auto restored = restoreBackup(data, files, paths);
    if (auto *failure = std::get_if<Status>(&restored))
        return fail(err, oneLine(failure->message()));
    const RestoreOutcome &outcome = std::get<RestoreOutcome>(restored);
    if (!outcome.keptAs.isEmpty())
        out << "the data that was replaced is kept in " << outcome.keptAs << '\n';
    for (const QString &icon : outcome.iconsNotWritten)
        err << kName << "warning: category icon not written: " << icon << '\n';
    out << "restored " << data.dataFiles.size() << " data files ("
        << data.summary.categories.size() << " categories, " << data.summary.shortcutCount
        << " shortcuts) from the backup of " << data.summary.made.toString(Qt::ISODate) << '\n';
    if (!outcome.unfinished.isEmpty())
        err << kName << "the restore stands, but not every step of it is done yet: " << oneLine(outcome.unfinished) << '\n';
    // The restore stands either way, but a category icon not written or a step left unfinished
    // makes the exit status 1.
    return outcome.iconsNotWritten.isEmpty() && outcome.unfinished.isEmpty() ? kSuccess : kFailure;
}

int exportJson(const QString &dir, QTextStream &out, QTextStream &err)
{
    const auto folder = recordFolder(dir, err);
    if (!folder)
        return kFailure;
    // Export takes the lock only when a cut-off change must be finished first; a running launcher
    // alone does not stop it.
    platform::DataFolderLock lock(*folder);
    if (!finishCutOffChange(lock, *folder, err))
        return kFailure;
    RecordFileService files;
    auto exported = exportRecords(*folder, files);
    if (auto *failure = std::get_if<Status>(&exported))
        return fail(err, oneLine(failure->message()));
    // The warning goes to err, so out holds nothing but the JSON.
    err << kName
        << "warning: the export is plain text: anyone who can read it reads every record; keep it "
           "safe and delete it when done\n";
    out << QString::fromUtf8(std::get<QByteArray>(exported));
    return kSuccess;
}

int importJson(const QString &file, const QString &dir, bool makeNew, QTextStream &out,
               QTextStream &err)
{
    const DataPaths paths = programFolder(dir);
    if (!mayWriteInto(dir, paths, makeNew, err))
        return kFailure;
    QString error;
    // A read error comes back as a non-empty error text, not as a status.
    QByteArray json = platform::readOutsideFileHere(file, kMaxExportReadBytes, error);
    if (!error.isEmpty())
        return fail(err, QStringLiteral("%1 cannot be read: %2").arg(file, error));
    auto parsed = parseExport(json);
    json = QByteArray(); // the records are parsed: the text is not needed while they are written
    if (auto *failure = std::get_if<Status>(&parsed))
        return fail(err, oneLine(failure->message()));
    QDir().mkpath(paths.dataDir());
    platform::DataFolderLock lock(paths.dataDir());
    if (!lockOut(lock, paths.dataDir(), err) || !finishCutOffChange(lock, paths.dataDir(), err))
        return kFailure;
    RecordFileService files;
    // The parsed records are moved into writeImport, so they are not held twice while they are
    // written.
    auto imported = writeImport(std::move(std::get<ParsedExport>(parsed)), paths.dataDir(), files);
    if (auto *failure = std::get_if<Status>(&imported))
        return fail(err, oneLine(failure->message()));
    const ImportOutcome &outcome = std::get<ImportOutcome>(imported);
    if (outcome.cutTexts > 0)
        err << kName << "warning: " << outcome.cutTexts
            << " text(s) longer than their field allows were cut to fit\n";
    out << "imported " << outcome.fileCount << " data files into " << paths.dataDir() << '\n';
    // An import that stands with steps left still exits with status 1.
    if (!outcome.unfinished.isEmpty()) {
        err << kName << "the import stands, but not every step of it is done yet: " << oneLine(outcome.unfinished) << '\n';
        return kFailure;
    }
    return kSuccess;
}

// A word for a POSIX shell: quoted, so that whatever the text holds is one argument.
QString shellWord(const QString &text)
{
    QString quoted = text;
    // For example, it's becomes 'it'\''s: each quote closes the quoted word, adds an escaped quote
    // and opens the word again.
    return u'\'' + quoted.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// Every record of the file as its texts; nothing when it cannot be read.
std::optional<QList<QStringList>> recordsOf(RecordFileService &files, const QString &path)
{
    auto snapshot = files.snapshot(path);
    if (!snapshot)
        return std::nullopt;
    // Trailing empty texts are dropped, so records compare equal however many empty fields follow
    // them; for example, a, "", b, "", "" becomes a, "", b.
    QList<QStringList> records = std::move(snapshot->records);
    for (QStringList &record : records)
        while (!record.isEmpty() && record.last().isEmpty())
            record.removeLast();
    return records;
}

int conflicts(const QString &dir, QTextStream &out, QTextStream &err)
{
    const auto folder = recordFolder(dir, err);
    if (!folder)
        return kFailure;
    int copies = 0;
    int result = kSuccess;
    RecordFileService files;
    // Only files named as a sync tool's copy of a data file are looked at; other odd names are
    // skipped.
    for (const RecordFolderCheck::Other &other : otherRecordLikeFiles(*folder)) {
        if (other.copyOf.isEmpty())
            continue;
        ++copies;
        const QString copy = *folder + u'/' + other.name, ours = *folder + u'/' + other.copyOf;
        out << "# " << other.name << " (同步冲突副本 of " << other.copyOf << ")\n";
        // Only shortcut files are compared record by record; any other copy is named so it can be
        // compared by hand.
        if (parseDataFileName(other.copyOf)->kind != DataFileName::Shortcuts) {
            out << "#   not a shortcut file: compare it with " << other.copyOf << " by hand (kandrelo-records dump)\n";
            continue;
        }
        const auto theirs = recordsOf(files, copy);
        // When our file does not exist, it counts as empty, so every record of the copy is
        // printed.
        const auto mine = QFileInfo::exists(ours) ? recordsOf(files, ours) : std::optional(QList<QStringList>());
        // Either file being unreadable makes the exit status 1, but the remaining copies are still
        // compared.
        if (!theirs || !mine) {
            out << "#   cannot be read under the record password: " << (theirs ? other.copyOf : other.name) << '\n';
            result = kFailure;
            continue;
        }
        int missing = 0;
        for (const QStringList &record : *theirs) {
            // A record counts as present only when ours holds one with exactly the same texts once
            // trailing empty texts are dropped.
            if (mine->contains(record))
                continue;
            ++missing;
            // Each printed line is a ready append command for our file, with every word quoted for
            // a POSIX shell.
            QStringList words{QStringLiteral("kandrelo-records"), QStringLiteral("append"), shellWord(ours)};
            // Texts beyond the ninth are dropped, so the printed command stays within what append
            // takes.
            for (const QString &text : record.mid(0, kMaxAppendTexts))
                words.append(shellWord(text));
            out << words.join(u' ') << '\n';
        }
        if (missing == 0)
            out << "#   every shortcut in it is in " << other.copyOf << " too\n";
    }
    if (copies == 0)
        out << "no copies of data files from sync tools in " << *folder << '\n';
    return result;
}

// The new password: from the environment variable named, or asked twice on the terminal.
std::optional<QByteArray> newPassword(const QStringList &options, QTextStream &err)
{
    if (!options.isEmpty()) {
        // options is rest without DIR, that is --new-password-env and then the variable's name, so
        // the name is options[1].
        const QByteArray name = options[1].toLocal8Bit();
        if (!qEnvironmentVariableIsSet(name.constData())) {
            fail(err, QStringLiteral("the environment variable %1 is not set").arg(options[1]));
            return std::nullopt;
        }
        // A variable that is set but empty gives an empty password, which rekeyRecordFolder
        // refuses.
        return qgetenv(name.constData());
    }
    const auto first = platform::askSecretOnTerminal(QStringLiteral("New record password: "));
    if (!first) {
        fail(err, QStringLiteral("no terminal to ask the new password on; use --new-password-env NAME"));
        return std::nullopt;
    }
    const auto second = platform::askSecretOnTerminal(QStringLiteral("The same password again: "));
    // A second prompt that fails counts the same as a password that differs.
    if (!second || *second != *first) {
        fail(err, QStringLiteral("the two passwords differ; nothing was changed"));
        return std::nullopt;
    }
    return first;
}

int rekey(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // DIR may be a program folder or its data folder; the lock and the rekey both act on the data
    // folder.
    const auto folder = recordFolder(args[0], err);
    if (!folder)
        return kFailure;
    platform::DataFolderLock lock(*folder);
    // The lock is taken and any cut-off change finished before the password is asked, so a running
    // launcher refuses the command before anything is typed.
    if (!lockOut(lock, *folder, err) || !finishCutOffChange(lock, *folder, err))
        return kFailure;
    const auto password = newPassword(args.mid(1), err);
    if (!password)
        return kFailure;
    int rewritten = 0;
    const Status done = rekeyRecordFolder(*folder, configuredRecordPassword(), *password, rewritten);
    // A failure with rewritten at 0 means the change never stood and nothing was written.
    if (!done && rewritten == 0)
        return fail(err, oneLine(done.message()));
    if (!done) {
        // The change stood: the files are under the new password, whatever is left to finish.
        out << "the new password is in force; set KANDRELO_RECORD_PASSWORD to it before Kandrelo or "
               "kandrelo-records next read "
            << *folder << '\n';
        return fail(err, oneLine(done.message()));
    }
    out << rewritten << " record files now open with the new password; set KANDRELO_RECORD_PASSWORD to it "
                        "before Kandrelo or kandrelo-records next read "
        << *folder << '\n';
    return kSuccess;
}

} // namespace

int runRecordsCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // args.value gives an empty command when args is empty, and that case is answered below.
    const QString command = args.value(0);
    const QStringList rest = args.mid(1);
    const auto wrongCount = [&] {
        return usageError(err, QStringLiteral("wrong number of arguments for %1").arg(command));
    };

    // With no command at all, the usage goes to err with exit status 2; when help is asked for, it
    // goes to out with status 0.
    if (args.isEmpty()) {
        err << kUsage;
        return kUsageError;
    }
    if (command == u"help" || command == u"--help" || command == u"-h") {
        out << kUsage;
        return kSuccess;
    }
    if (command == u"list") {
        if (rest.size() > 1)
            return wrongCount();
        return list(rest.isEmpty() ? QDir::currentPath() : rest[0], out, err);
    }
    if (command == u"verify")
        return rest.size() == 1 ? verify(rest[0], out, err) : wrongCount();
    if (command == u"dump")
        return rest.size() == 1 ? dump(rest[0], out, err) : wrongCount();
    if (command == u"set")
        return rest.size() == 4 ? set(rest, err) : wrongCount();
    if (command == u"append") {
        // rest holds FILE followed by the texts, so it must have 2 to 10 words.
        if (rest.size() < 2 || rest.size() > 1 + kMaxAppendTexts)
            return usageError(
                err, QStringLiteral("append takes a file and 1 to %1 texts").arg(kMaxAppendTexts));
        return append(rest, err);
    }
    if (command == u"backup")
        return rest.size() == 2 ? backup(rest[0], rest[1], out, err) : wrongCount();
    if (command == u"restore" || command == u"import") {
        // --new is recognised only as the first word after the command.
        const bool makeNew = rest.value(0) == u"--new";
        const QStringList files = rest.mid(makeNew ? 1 : 0);
        if (files.size() != 2)
            return wrongCount();
        return command == u"restore" ? restore(files[0], files[1], makeNew, out, err)
                                     : importJson(files[0], files[1], makeNew, out, err);
    }
    if (command == u"conflicts")
        return rest.size() == 1 ? conflicts(rest[0], out, err) : wrongCount();
    if (command == u"export")
        return rest.size() == 1 ? exportJson(rest[0], out, err) : wrongCount();
    if (command == u"rekey") {
        // rekey takes DIR alone, or DIR --new-password-env NAME; the flag anywhere else counts as
        // a wrong number of arguments.
        if (rest.size() == 3 && rest[1] == u"--new-password-env")
            return rekey(rest, out, err);
        return rest.size() == 1 ? rekey(rest, out, err) : wrongCount();
    }
    return usageError(err, QStringLiteral("unknown command '%1'").arg(command));
}
