#include "store/data_paths.h"

#include "platform/outside_file.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

DataPaths::DataPaths(QString appDir) : m_appDir(QDir::cleanPath(appDir)) {}

QString DataPaths::dataDir() const
{
    return m_appDir + QStringLiteral("/sjk");
}

QString DataPaths::iconDir() const
{
    return m_appDir + QStringLiteral("/tub");
}

QString DataPaths::categoryIconDir() const
{
    return iconDir() + QStringLiteral("/lbtb");
}

QString DataPaths::settingsFile() const
{
    return dataDir() + QStringLiteral("/bcsj.sjk");
}

QString DataPaths::categoryFile() const
{
    return dataDir() + QStringLiteral("/lbzl.sjk");
}

QString DataPaths::sectionFile(int n) const
{
    return dataDir() + QStringLiteral("/lb%1lmzl.sjk").arg(n);
}

QString DataPaths::shortcutFile(int n, int m) const
{
    return dataDir() + QStringLiteral("/lb%1lm%2sj.sjk").arg(n).arg(m);
}

QString DataPaths::usageFile() const
{
    return dataDir() + QStringLiteral("/sypl.sjk");
}

QString DataPaths::sortScratchFile() const
{
    return dataDir() + QStringLiteral("/ls.sjk");
}

QString DataPaths::parkedSectionFile(int n) const
{
    return dataDir() + QStringLiteral("/lb%1lmzl(s).sjk").arg(n);
}

QString DataPaths::parkedShortcutFile(int n, int m) const
{
    return dataDir() + QStringLiteral("/lb%1lm%2sj(s).sjk").arg(n).arg(m);
}

namespace {
// Icon addresses were written for a file system that ignores case ("&folder" names
// Folder.ico); when no file has the exact name, one that differs only in case is taken.
QString iconFile(const QString &dir, const QString &name)
{
    const QString exact = dir + u'/' + name + QStringLiteral(".ico");
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList matches = QDir(dir).entryList({name + QStringLiteral(".ico")}, QDir::Files,
                                                    QDir::Name | QDir::IgnoreCase);
    return matches.isEmpty() ? exact : dir + u'/' + matches.first();
}

// The same, asked with a time limit, for the icon library: the user may keep it on a network
// mount, which may not answer. Then the exact name is taken, and reading it shows the fallback.
QString libraryIconFile(const QString &dir, const QString &name)
{
    const QString exact = dir + u'/' + name + QStringLiteral(".ico");
    if (platform::lookAtPaths({exact}).constFirst() != platform::OutsidePathKind::Missing)
        return exact;
    const std::optional<QStringList> matches =
        platform::listOutsideFolder(dir, {name + QStringLiteral(".ico")});
    return !matches || matches->isEmpty() ? exact : dir + u'/' + matches->first();
}
} // namespace

QString DataPaths::shippedIcon(const QString &name) const
{
    return iconFile(iconDir(), name);
}

QString DataPaths::shortcutIcon(const QString &address) const
{
    return address.startsWith(u'#') ? shippedIcon(address.mid(1)) : address;
}

QString DataPaths::categoryIcon(const QString &address) const
{
    if (address.startsWith(u'&'))
        return libraryIconFile(categoryIconDir(), address.mid(1));
    return address;
}

namespace schema {

namespace {
FieldList textFields(std::initializer_list<const char16_t *> names, int maxLength)
{
    FieldList fields;
    for (const char16_t *name : names)
        fields.append({QString::fromUtf16(name), kTextFieldType, maxLength});
    return fields;
}
} // namespace

const FieldList &settingsFields()
{
    static const FieldList fields = textFields({u"窗口数据"}, 100);
    return fields;
}

const FieldList &categoryFields()
{
    static const FieldList fields =
        textFields({u"类别名称", u"类别图标地址", u"上一次选中的栏目"}, 255);
    return fields;
}

const FieldList &sectionFields()
{
    static const FieldList fields =
        textFields({u"栏目标题", u"特定视图", u"允许横排", u"特定背景", u"栏目密码"}, 255);
    return fields;
}

const FieldList &shortcutFields()
{
    static const FieldList fields = textFields({u"标题", u"地址", u"图标", u"颜色", u"备注",
                                                u"热键", u"计划任务", u"参数", u"运行后最小化"},
                                               500);
    return fields;
}

const FieldList &usageFields()
{
    static const FieldList fields = [] {
        // The address as the shortcut file holds it.
        FieldList f = textFields({u"地址"}, shortcutFields()[ShortcutAddress - 1].maxLength);
        f += textFields({u"启动次数", u"记数时间"}, 40);
        return f;
    }();
    return fields;
}

} // namespace schema

namespace {
// A number of a data file name at the start of text: digits without a leading zero. Its length
// in characters, 0 when there is none.
qsizetype numberAt(QStringView text, int &value)
{
    qsizetype n = 0;
    value = 0;
    // Nine digits at most: no folder holds that many categories, and the value fits.
    while (n < text.size() && n < 9 && text[n] >= u'0' && text[n] <= u'9')
        value = value * 10 + (text[n++].unicode() - u'0');
    return n > 0 && text[0] != u'0' && (n == text.size() || text[n] < u'0' || text[n] > u'9') ? n
                                                                                              : 0;
}

// A data file name without ".sjk" at the start of name: the parsed name and its length.
std::optional<std::pair<DataFileName, qsizetype>> stemAt(QStringView name)
{
    if (name.startsWith(u"bcsj"))
        return std::pair(DataFileName{DataFileName::Settings, 0, 0}, qsizetype(4));
    if (name.startsWith(u"lbzl"))
        return std::pair(DataFileName{DataFileName::Categories, 0, 0}, qsizetype(4));
    if (name.startsWith(u"sypl"))
        return std::pair(DataFileName{DataFileName::Usage, 0, 0}, qsizetype(4));
    if (!name.startsWith(u"lb"))
        return std::nullopt;
    DataFileName parsed{DataFileName::Sections, 0, 0};
    qsizetype at = 2;
    const qsizetype n = numberAt(name.sliced(at), parsed.category);
    if (n == 0 || !name.sliced(at + n).startsWith(u"lm"))
        return std::nullopt;
    at += n + 2;
    if (name.sliced(at).startsWith(u"zl"))
        return std::pair(parsed, at + 2);
    const qsizetype m = numberAt(name.sliced(at), parsed.section);
    if (m == 0 || !name.sliced(at + m).startsWith(u"sj"))
        return std::nullopt;
    parsed.kind = DataFileName::Shortcuts;
    return std::pair(parsed, at + m + 2);
}

constexpr QStringView kExtension = u".sjk";
} // namespace

std::optional<DataFileName> parseDataFileName(QStringView name)
{
    const auto stem = stemAt(name);
    if (!stem || name.sliced(stem->second) != kExtension)
        return std::nullopt;
    return stem->first;
}

bool isDataFileName(QStringView name)
{
    return parseDataFileName(name).has_value();
}

std::optional<QString> syncCopyOf(QStringView name)
{
    const auto stem = stemAt(name);
    if (!stem || !name.endsWith(kExtension) || name.size() <= stem->second + kExtension.size())
        return std::nullopt;
    const QStringView added =
        name.sliced(stem->second, name.size() - stem->second - kExtension.size());
    if (added.contains(u'/') ||
        std::any_of(added.begin(), added.end(), [](QChar c) { return c.unicode() < 0x20; }))
        return std::nullopt;
    const bool copy =
        (added.startsWith(u" (") && added.endsWith(u')')) // "(1)", "(conflicted copy …)"
        || (added.startsWith(u".sync-conflict-") && added.size() > 15) // Syncthing
        || (added.startsWith(u"_conflict-") && added.size() > 10)      // ownCloud
        || (added.startsWith(u'-') && added.size() > 1);               // OneDrive: "-COMPUTER"
    if (!copy)
        return std::nullopt;
    return name.first(stem->second).toString() + kExtension.toString();
}
