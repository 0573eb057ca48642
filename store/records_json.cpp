/*
 * Converts a folder's data files to one JSON document and back. exportRecords opens each data file
 * through RecordFileService in listing order and collects currentFileJson for each. parseExport
 * first bounds the input with a cheap byte scan (measureExport), then parses and checks it whole
 * into a ParsedExport, mapping each file's JSON fields onto the program's fields by name.
 * writeImport hands that result to one FileChangeSet, which writes every imported file and removes
 * the folder's other data files in a single commit, so nothing is written until parseExport has
 * accepted the whole export.
 */
#include "store/records_json.h"

#include "store/data_paths.h"
#include "store/file_change_set.h"
#include "store/gbk_text.h"
#include "store/record_file_service.h"
#include "store/record_folder_check.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <tuple>

namespace {
constexpr int kExportVersion = 1;
const QString kVersionKey = QStringLiteral("kandrelo-export");

// The fields the program gives a data file of this name.
const FieldList &fieldsOf(const QString &name)
{
    if (name == u"bcsj.sjk")
        return schema::settingsFields();
    if (name == u"lbzl.sjk")
        return schema::categoryFields();
    if (name == u"sypl.sjk")
        return schema::usageFields();
    // Any name other than the three fixed ones falls to the suffix test: names ending in "sj.sjk"
    // get the shortcut fields, every other name the section fields.
    return name.endsWith(u"sj.sjk") ? schema::shortcutFields() : schema::sectionFields();
}

// The order of a listing: settings, categories, by category and section number, then the
// launch counts.
std::tuple<int, int, int> listingOrder(const QString &name)
{
    static const QRegularExpression numbers(
        QRegularExpression::anchoredPattern(u"lb([0-9]+)lm(?:zl|([0-9]+)sj)\\.sjk"));
    if (name == u"bcsj.sjk")
        return {0, 0, 0};
    if (name == u"lbzl.sjk")
        return {1, 0, 0};
    if (name == u"sypl.sjk")
        return {3, 0, 0};
    const auto match = numbers.match(name);
    // Examples: "lb3lm12sj.sjk" gives {2, 3, 12} and "lb3lmzl.sjk" gives {2, 3, 0}, so a
    // category's zl file sorts before its numbered files; a name the pattern does not match
    // captures nothing and gives {2, 0, 0}.
    return {2, match.captured(1).toInt(), match.captured(2).toInt()};
}

constexpr qint64 kMegabyte = 1024 * 1024;

// The files, records and values of an export, counted without parsing it: the files are the
// objects that open three levels deep (the top object, "files", a file), the records the arrays
// that open four levels deep (a file's "records"), the values at most one more than the commas
// and the openings. Strings are stepped over, so brackets and commas in texts do not count; for
// JSON that is no export the counts mean little, and the parse refuses it.
struct ExportSize
{
    qsizetype files = 0;
    qsizetype records = 0;
    qsizetype values = 0;
};

ExportSize measureExport(QByteArrayView json)
{
    ExportSize size;
    int depth = 0;
    for (qsizetype i = 0; i < json.size(); ++i) {
        switch (json[i]) {
        case '"':
            // Steps to the closing quote; a backslash also skips the byte after it, so an escaped
            // quote does not end the string.
            for (++i; i < json.size() && json[i] != '"'; ++i)
                if (json[i] == '\\')
                    ++i;
            break;
        // The depth is tested before it grows: the top object opens at 0, "files" at 1, each file
        // object at 2 and its "records" array at 3, so each record's own array opens at 4.
        case '[':
            if (depth == 4)
                ++size.records;
            ++depth;
            ++size.values;
            break;
        case '{':
            if (depth == 2)
                ++size.files;
            ++depth;
            ++size.values;
            break;
        case ']':
        case '}':
            --depth;
            break;
        case ',':
            ++size.values;
            break;
        default:
            break;
        }
    }
    return size;
}

// The values an export holds at most for so many records: a record of nine texts is ten
// values; the files, their names and fields a few more.
qsizetype maxValues(qsizetype records)
{
    // With the default limit of 100000 records the bound is 1201000 values.
    return records * 12 + 1000;
}

Status importRefused(const QString &why)
{
    // Every refusal carries the same lead-in saying nothing was imported and the data is
    // unchanged, followed by the reason.
    return Status::failure(QStringLiteral("没有导入，数据保持原样：%1").arg(why));
}
} // namespace

QJsonObject currentFileJson(RecordFileService &files)
{
    QJsonArray fields;
    // Field numbers run from 1 to fieldCount(); the file read is whichever the caller made
    // current, which is why exportRecords calls makeCurrent first.
    for (int field = 1; field <= files.fieldCount(); ++field)
        fields.append(files.fieldName(field));
    QJsonArray records;
    // A file with no records makes goFirst return false and gives an empty "records" array.
    for (bool more = files.goFirst(); more; more = files.skip()) {
        QJsonArray record;
        for (int field = 1; field <= files.fieldCount(); ++field)
            record.append(files.readField(field));
        records.append(record);
    }
    return QJsonObject{{QStringLiteral("fields"), fields}, {QStringLiteral("records"), records}};
}

std::variant<QByteArray, Status> exportRecords(const QString &folder, RecordFileService &files)
{
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    names.removeIf([](const QString &name) { return !isDataFileName(name); });
    // entryList already sorts by name, and the stable sort keeps that order among equal keys, such
    // as two names that both fall to {2, 0, 0}.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return listingOrder(a) < listingOrder(b); });
    QJsonArray all;
    for (const QString &name : std::as_const(names)) {
        const QString path = folder + u'/' + name;
        // The first file that cannot be opened ends the export with its status, and the files read
        // before it are dropped.
        if (Status opened = files.open(path); !opened)
            return opened;
        files.makeCurrent(path);
        QJsonObject file = currentFileJson(files);
        (void)files.close(path);
        file.insert(QStringLiteral("name"), name);
        all.append(file);
    }
    const QJsonObject top{{kVersionKey, kExportVersion}, {QStringLiteral("files"), all}};
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

std::variant<ParsedExport, Status> parseExport(const QByteArray &json, ExportLimits limits)
{
    // All four limits are tested before fromJson, so an oversized export costs only this one byte
    // scan; counts come before the byte size, so an export over several limits is refused with its
    // record or file count.
    const ExportSize size = measureExport(json);
    if (size.records > limits.records)
        return importRefused(
            QStringLiteral("导出文件有 %1 条记录，超过上限 %2。请删去不需要的记录后再导入。")
                .arg(size.records)
                .arg(limits.records));
    if (size.files > limits.files)
        return importRefused(
            QStringLiteral(
                "导出文件有 %1 个数据文件，超过上限 %2。请删去不需要的类别或栏目后再导入。")
                .arg(size.files)
                .arg(limits.files));
    if (size.values > maxValues(limits.records))
        return importRefused(
            QStringLiteral(
                "导出文件有 %1 个值，超过上限 %2：这不是 kandrelo-records export 写的导出文件。")
                .arg(size.values)
                .arg(maxValues(limits.records)));
    if (json.size() > limits.bytes)
        return importRefused(
            QStringLiteral(
                "导出文件有 %1 MB，超过上限 %2 MB。请删去不需要的记录或缩短过长的文字后再导入。")
                .arg((json.size() + kMegabyte - 1) / kMegabyte)
                .arg(limits.bytes / kMegabyte));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull())
        return importRefused(QStringLiteral("这不是有效的 JSON(第 %1 个字节：%2)。")
                                 .arg(parseError.offset)
                                 .arg(parseError.errorString()));
    // A top level that is an array gives an empty object here, which the next test refuses.
    const QJsonObject top = document.object();
    if (!top.contains(kVersionKey) || !top.value(QStringLiteral("files")).isArray())
        return importRefused(QStringLiteral("这不是 kandrelo-records export 写的 JSON。"));
    if (top.value(kVersionKey).toInt() != kExportVersion)
        return importRefused(QStringLiteral("导出格式 %1 不认识(本程序读格式 %2)。")
                                 .arg(top.value(kVersionKey).toVariant().toString())
                                 .arg(kExportVersion));

    ParsedExport parsed;
    QHash<QString, int> recordCounts;
    for (const QJsonValue &value : top.value(QStringLiteral("files")).toArray()) {
        const QJsonObject file = value.toObject();
        const QString name = file.value(QStringLiteral("name")).toString();
        if (!isDataFileName(name))
            return importRefused(QStringLiteral("“%1”不是数据文件的名字。").arg(name));
        if (recordCounts.contains(name))
            return importRefused(QStringLiteral("%1 出现了两次。").arg(name));
        const FieldList &fields = fieldsOf(name);
        // Where each field of the JSON goes among the program's fields.
        QList<int> targets;
        // targets[i] is the program's field index for JSON column i. Example: program fields A, B,
        // C and JSON fields ["C", "A"] give targets [2, 0], so the row ["x", "y"] becomes the
        // record ["y", "", "x"].
        for (const QJsonValue &field : file.value(QStringLiteral("fields")).toArray()) {
            const auto known = std::find_if(fields.begin(), fields.end(),
                                            [&](const FieldDef &f) { return f.name == field.toString(); });
            // A field name that is not a string searches as an empty string, and the isString test
            // refuses it either way.
            if (!field.isString() || known == fields.end())
                return importRefused(QStringLiteral("%1 的字段“%2”本程序不认识。").arg(name, field.toString()));
            if (targets.contains(int(known - fields.begin())))
                return importRefused(QStringLiteral("%1 的字段“%2”出现了两次。").arg(name, field.toString()));
            targets.append(int(known - fields.begin()));
        }
        QList<QStringList> records;
        // A file without a "records" array gives an empty array here and so holds no records
        // rather than being refused.
        const QJsonArray rows = file.value(QStringLiteral("records")).toArray();
        records.reserve(rows.size());
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QJsonArray row = rows[r].toArray();
            if (!rows[r].isArray() || row.size() > targets.size())
                return importRefused(QStringLiteral("%1 的第 %2 条记录不是一列最多 %3 个文字。")
                                         .arg(name)
                                         .arg(r + 1)
                                         .arg(targets.size()));
            // One entry per program field; fields the row leaves out stay empty.
            QStringList record(fields.size());
            for (qsizetype i = 0; i < row.size(); ++i) {
                if (!row[i].isString())
                    return importRefused(QStringLiteral("%1 的第 %2 条记录中有不是文字的值。").arg(name).arg(r + 1));
                const int target = targets[i];
                const QString text = row[i].toString();
                record[target] = gbk::cut(text, fields[target].maxLength);
                // Counts each text whose length changed when it was cut to the field's maxLength.
                if (record[target].size() != text.size())
                    ++parsed.cutTexts;
            }
            records.append(std::move(record));
        }
        // recordCounts serves both the duplicate test above and missingDataFiles below.
        recordCounts.insert(name, int(records.size()));
        parsed.files.append({name, std::move(records)});
    }
    if (!recordCounts.contains(QStringLiteral("lbzl.sjk")))
        return importRefused(QStringLiteral("JSON 中没有类别文件 lbzl.sjk。"));
    if (const auto missing = missingDataFiles(recordCounts); !missing.isEmpty())
        return importRefused(
            QStringLiteral("导出文件中的数据不完整，缺少%1。").arg(missingFilesText(missing)));
    return parsed;
}

std::variant<ImportOutcome, Status> writeImport(ParsedExport parsed, const QString &folder,
                                                RecordFileService &files)
{
    ImportOutcome outcome;
    // The file count is taken before the records are moved out.
    outcome.fileCount = int(parsed.files.size());
    outcome.cutTexts = parsed.cutTexts;
    FileChangeSet change(files, folder);
    QSet<QString> imported;
    for (ParsedExport::File &file : parsed.files) {
        imported.insert(file.name);
        // Records are moved into the change set, which is why parsed is taken by value; clearing
        // files afterwards drops the emptied entries.
        change.write(folder + u'/' + file.name, fieldsOf(file.name), std::move(file.records));
    }
    parsed.files.clear();
    // Only data files missing from the export are removed; files that are not data files are left
    // in place.
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        if (isDataFileName(name) && !imported.contains(name))
            change.remove(folder + u'/' + name);
    const ChangeResult committed = change.commit();
    // A commit that does not stand refuses the import; one that stands may still carry a message
    // about steps left over, which becomes unfinished.
    if (!committed.stands())
        return importRefused(committed.message());
    outcome.unfinished = committed.message();
    return outcome;
}
