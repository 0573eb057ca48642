#include "store/data_paths.h"

#include "platform/outside_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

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
    const QStringList matches = QDir(dir).entryList({name + QStringLiteral(".ico")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    return matches.isEmpty() ? exact : dir + u'/' + matches.first();
}

// The same, asked with a time limit, for the icon library: the user may keep it on a network
// mount, which may not answer. Then the exact name is taken, and reading it shows the fallback.
QString libraryIconFile(const QString &dir, const QString &name)
{
    const QString exact = dir + u'/' + name + QStringLiteral(".ico");
    if (platform::lookAtPaths({exact}).constFirst() != platform::OutsidePathKind::Missing)
        return exact;
    const std::optional<QStringList> matches = platform::listOutsideFolder(dir, {name + QStringLiteral(".ico")});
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
    static const FieldList fields = textFields({u"类别名称", u"类别图标地址", u"上一次选中的栏目"}, 255);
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
    static const FieldList fields = textFields({u"标题", u"地址", u"图标", u"颜色", u"备注", u"热键",
                                                u"计划任务", u"参数", u"运行后最小化"},
                                               500);
    return fields;
}

} // namespace schema

bool isDataFileName(const QString &name)
{
    static const QRegularExpression numbered(
        QRegularExpression::anchoredPattern(u"lb[1-9][0-9]*lm(zl|[1-9][0-9]*sj)\\.sjk"));
    return name == u"bcsj.sjk" || name == u"lbzl.sjk" || numbered.match(name).hasMatch();
}
