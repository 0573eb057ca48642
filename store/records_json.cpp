#include "store/records_json.h"

#include "store/data_paths.h"
#include "store/file_change_set.h"
#include "store/gbk_text.h"
#include "store/record_file_service.h"

#include <QDir>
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
    static const QRegularExpression shortcuts(QStringLiteral(u"sj\\.sjk$"));
    if (name == u"bcsj.sjk")
        return schema::settingsFields();
    if (name == u"lbzl.sjk")
        return schema::categoryFields();
    return shortcuts.match(name).hasMatch() ? schema::shortcutFields() : schema::sectionFields();
}

// The order of a listing: settings, categories, then by category and section number.
std::tuple<int, int, int> listingOrder(const QString &name)
{
    static const QRegularExpression numbers(QStringLiteral(u"^lb([0-9]+)lm(?:zl|([0-9]+)sj)\\.sjk$"));
    if (name == u"bcsj.sjk")
        return {0, 0, 0};
    if (name == u"lbzl.sjk")
        return {1, 0, 0};
    const auto match = numbers.match(name);
    return {2, match.captured(1).toInt(), match.captured(2).toInt()};
}

Status importRefused(const QString &why)
{
    return Status::failure(QStringLiteral("没有导入，数据保持原样：%1").arg(why));
}
} // namespace

QJsonObject currentFileJson(RecordFileService &files)
{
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
    return QJsonObject{{QStringLiteral("fields"), fields}, {QStringLiteral("records"), records}};
}

std::variant<QByteArray, Status> exportRecords(const QString &folder, RecordFileService &files)
{
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    names.removeIf([](const QString &name) { return !isDataFileName(name); });
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return listingOrder(a) < listingOrder(b); });
    QJsonArray all;
    for (const QString &name : std::as_const(names)) {
        const QString path = folder + u'/' + name;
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

std::variant<ImportOutcome, Status> importRecords(const QByteArray &json, const QString &folder,
                                                  RecordFileService &files)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull())
        return importRefused(QStringLiteral("这不是有效的 JSON(第 %1 个字节：%2)。")
                                 .arg(parseError.offset)
                                 .arg(parseError.errorString()));
    const QJsonObject top = document.object();
    if (!top.contains(kVersionKey) || !top.value(QStringLiteral("files")).isArray())
        return importRefused(QStringLiteral("这不是 kandrelo-records export 写的 JSON。"));
    if (top.value(kVersionKey).toInt() != kExportVersion)
        return importRefused(QStringLiteral("导出格式 %1 不认识(本程序读格式 %2)。")
                                 .arg(top.value(kVersionKey).toVariant().toString())
                                 .arg(kExportVersion));

    ImportOutcome outcome;
    FileChangeSet change(files, folder);
    QSet<QString> imported;
    for (const QJsonValue &value : top.value(QStringLiteral("files")).toArray()) {
        const QJsonObject file = value.toObject();
        const QString name = file.value(QStringLiteral("name")).toString();
        if (!isDataFileName(name))
            return importRefused(QStringLiteral("“%1”不是数据文件的名字。").arg(name));
        if (imported.contains(name))
            return importRefused(QStringLiteral("%1 出现了两次。").arg(name));
        imported.insert(name);
        const FieldList &fields = fieldsOf(name);
        // Where each field of the JSON goes among the program's fields.
        QList<int> targets;
        for (const QJsonValue &field : file.value(QStringLiteral("fields")).toArray()) {
            const auto known = std::find_if(fields.begin(), fields.end(),
                                            [&](const FieldDef &f) { return f.name == field.toString(); });
            if (!field.isString() || known == fields.end())
                return importRefused(QStringLiteral("%1 的字段“%2”本程序不认识。").arg(name, field.toString()));
            if (targets.contains(int(known - fields.begin())))
                return importRefused(QStringLiteral("%1 的字段“%2”出现了两次。").arg(name, field.toString()));
            targets.append(int(known - fields.begin()));
        }
        QList<QStringList> records;
        const QJsonArray rows = file.value(QStringLiteral("records")).toArray();
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QJsonArray row = rows[r].toArray();
            if (!rows[r].isArray() || row.size() > targets.size())
                return importRefused(QStringLiteral("%1 的第 %2 条记录不是一列最多 %3 个文字。")
                                         .arg(name)
                                         .arg(r + 1)
                                         .arg(targets.size()));
            QStringList record(fields.size());
            for (qsizetype i = 0; i < row.size(); ++i) {
                if (!row[i].isString())
                    return importRefused(QStringLiteral("%1 的第 %2 条记录中有不是文字的值。").arg(name).arg(r + 1));
                const int target = targets[i];
                const QString text = row[i].toString();
                record[target] = gbk::cut(text, fields[target].maxLength);
                if (record[target].size() != text.size())
                    ++outcome.cutTexts;
            }
            records.append(std::move(record));
        }
        change.write(folder + u'/' + name, fields, std::move(records));
    }
    if (!imported.contains(QStringLiteral("lbzl.sjk")))
        return importRefused(QStringLiteral("JSON 中没有类别文件 lbzl.sjk。"));
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        if (isDataFileName(name) && !imported.contains(name))
            change.remove(folder + u'/' + name);
    const ChangeResult committed = change.commit();
    if (!committed.stands())
        return importRefused(committed.message());
    outcome.unfinished = committed.message();
    outcome.fileCount = int(imported.size());
    return outcome;
}
