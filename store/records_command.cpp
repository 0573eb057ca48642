#include "store/records_command.h"

#include "platform/single_instance.h"
#include "store/data_paths.h"
#include "store/file_change_set.h"
#include "store/record_file_service.h"
#include "store/record_folder_check.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;
constexpr int kMaxAppendTexts = 9;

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
    u"  help, --help, -h            this text\n"
    u"\n"
    u"DIR is a program folder or its sjk folder; list takes the current folder by default.\n"
    u"RECORD and FIELD numbers start at 1; FIELD may also be a field name. Fields that\n"
    u"append is given no text for are left empty. A text longer than its field's maximum\n"
    u"length is cut to fit, with a warning.\n"
    u"\n"
    u"set and append refuse to run while Kandrelo runs on the folder: the running launcher\n"
    u"keeps the records in memory and would overwrite the change when it next saves.\n"
    u"\n"
    u"The record password is read from KANDRELO_RECORD_PASSWORD, else the built-in one is\n"
    u"used, as the launcher does.\n"
    u"\n"
    u"Exit status: 0 success; 1 a file that cannot be read or saved, a record or field\n"
    u"that does not exist, or a folder that did not verify; 2 a command line that could\n"
    u"not be understood.\n";

QString oneLine(QString message)
{
    return message.replace(u'\n', u' ');
}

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
    int category = 0;
    int section = 0;
    QString text;
};

Kind kindOf(const QString &name)
{
    static const QRegularExpression sections(QStringLiteral(u"^lb([1-9][0-9]*)lmzl\\.sjk$"));
    static const QRegularExpression shortcuts(
        QStringLiteral(u"^lb([1-9][0-9]*)lm([1-9][0-9]*)sj\\.sjk$"));
    static const QRegularExpression parked(
        QStringLiteral(u"^lb[1-9][0-9]*lm(zl|[1-9][0-9]*sj)\\(s\\)\\.sjk$"));
    if (name == u"bcsj.sjk")
        return {0, 0, 0, QStringLiteral("settings")};
    if (name == u"lbzl.sjk")
        return {1, 0, 0, QStringLiteral("categories")};
    if (const auto match = sections.match(name); match.hasMatch()) {
        const int n = match.captured(1).toInt();
        return {2, n, 0, QStringLiteral("sections of category %1").arg(n)};
    }
    if (const auto match = shortcuts.match(name); match.hasMatch()) {
        const int n = match.captured(1).toInt();
        const int m = match.captured(2).toInt();
        return {2, n, m, QStringLiteral("shortcuts of category %1 section %2").arg(n).arg(m)};
    }
    if (name == u"ls.sjk" || parked.match(name).hasMatch())
        return {3, 0, 0, QStringLiteral("temporary")};
    return {4, 0, 0, QStringLiteral("unknown")};
}

// The folder holding the record files: the sjk folder of a program folder, or dir itself.
std::optional<QString> recordFolder(const QString &dir, QTextStream &err)
{
    if (!QFileInfo(dir).isDir()) {
        fail(err, QStringLiteral("%1 is not a folder").arg(dir));
        return std::nullopt;
    }
    const QString data = DataPaths(dir).dataDir();
    return QFileInfo(data).isDir() ? data : QDir::cleanPath(dir);
}

// The names of the record files in folder, in the order of the listing. Temporary save files
// ("name.sjk.tmp-XXXXXX") are left out by the pattern.
QStringList recordFileNames(const QString &folder)
{
    QStringList names = QDir(folder).entryList({QStringLiteral("*.sjk")},
                                               QDir::Files | QDir::CaseSensitive, QDir::Name);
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
    const int number = word.toInt(&isNumber);
    if (isNumber)
        return number >= 1 && number <= files.fieldCount() ? number : 0;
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
    return fail(err, QStringLiteral("Kandrelo is running on %1 and keeps its records in memory; close it, then "
                                    "run this command again (nothing was changed)")
                         .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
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
    if (names.isEmpty())
        err << kName << "no record files in " << *folder << '\n';
    RecordFileService files;
    for (const QString &name : names) {
        const QString path = *folder + u'/' + name;
        out << name << '\t' << kindOf(name).text << '\t';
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
    const QStringList names = recordFileNames(*folder);
    if (names.isEmpty())
        return fail(err, QStringLiteral("no record files in %1").arg(*folder));
    const bool cutOff = FileChangeSet::isCutOff(*folder);
    if (cutOff)
        out << "a change of several files was cut off; starting Kandrelo finishes or undoes it\n";
    const RecordFolderCheck check = checkRecordFolder(*folder, configuredRecordPassword());
    for (const QString &name : names)
        for (const RecordFolderCheck::Unreadable &file : check.unreadable)
            if (file.name == name)
                out << name << ": " << oneLine(file.message) << '\n';
    for (const RecordFolderCheck::Missing &file : check.missing)
        out << file.name << ": " << (file.isFolder ? "a folder, not a record file" : "missing")
            << ", needed for the " << file.use << '\n';
    out << names.size() - check.unreadable.size() << " of " << names.size() << " record files are fine\n";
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
    QJsonArray fields;
    for (int field = 1; field <= files.fieldCount(); ++field)
        fields.append(files.fieldName(field));
    QJsonArray records;
    for (bool more = files.goFirst(); more; more = files.skip()) {
        QJsonArray record;
        for (int field = 1; field <= files.fieldCount(); ++field)
            record.append(files.readField(field));
        records.append(record);
    }
    const QJsonObject table{{QStringLiteral("fields"), fields},
                            {QStringLiteral("records"), records}};
    out << QString::fromUtf8(QJsonDocument(table).toJson(QJsonDocument::Indented));
    return kSuccess;
}

int set(const QStringList &args, QTextStream &err)
{
    const QString &path = args[0];
    platform::DataFolderLock lock(QFileInfo(path).absolutePath());
    if (const auto refused = refuseWhileLauncherRuns(lock, path, err))
        return *refused;
    RecordFileService files;
    if (!openCurrent(files, path, err))
        return kFailure;
    bool isNumber = false;
    const int record = args[1].toInt(&isNumber);
    if (!isNumber || record < 1 || record > files.recordCount())
        return fail(err, QStringLiteral("there is no record %1 in %2: it has records 1 to %3")
                             .arg(args[1], path)
                             .arg(files.recordCount()));
    const int field = fieldNumber(files, args[2]);
    if (field == 0)
        return fail(err, QStringLiteral("there is no field %1 in %2: its fields are %3")
                             .arg(args[2], path, fieldNames(files)));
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
    const QStringList texts = args.mid(1);
    platform::DataFolderLock lock(QFileInfo(path).absolutePath());
    if (const auto refused = refuseWhileLauncherRuns(lock, path, err))
        return *refused;
    RecordFileService files;
    if (!openCurrent(files, path, err))
        return kFailure;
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
    for (int field = 1; field <= texts.size(); ++field)
        warnIfCut(files, field, texts[field - 1], err);
    return save(files, path, err);
}

} // namespace

int runRecordsCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString command = args.value(0);
    const QStringList rest = args.mid(1);
    const auto wrongCount = [&] {
        return usageError(err, QStringLiteral("wrong number of arguments for %1").arg(command));
    };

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
        if (rest.size() < 2 || rest.size() > 1 + kMaxAppendTexts)
            return usageError(
                err, QStringLiteral("append takes a file and 1 to %1 texts").arg(kMaxAppendTexts));
        return append(rest, err);
    }
    return usageError(err, QStringLiteral("unknown command '%1'").arg(command));
}
