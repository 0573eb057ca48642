#include "categories/icon_library.h"

#include "store/gbk_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace iconlibrary {

namespace {
const QString kExtension = QStringLiteral(".ico");
} // namespace

QStringList iconNames(const QString &folder)
{
    // The category file names an icon without its extension and finds "<name>.ico" in any case.
    QDir dir(folder, QStringLiteral("*.ico"), QDir::Name | QDir::IgnoreCase, QDir::Files | QDir::Readable);
    QStringList names;
    for (const QString &file : dir.entryList())
        names.append(file.left(file.lastIndexOf(u'.')));
    return names;
}

QString label(const QString &name)
{
    if (gbk::length(name) <= 6)
        return name;
    return gbk::cut(name, 5) + QStringLiteral("..");
}

QList<QPoint> positions(int count, int pitch, int width, int offset)
{
    QList<QPoint> at;
    at.reserve(count);
    int x = kMargin, y = kMargin - offset;
    for (int i = 0; i < count; ++i) {
        at.append({x, y});
        x += pitch;
        if (x + pitch >= width) {
            x = kMargin;
            y += kLineHeight;
        }
    }
    return at;
}

int scrollMaximum(int count, int pitch, int width, int height)
{
    if (count == 0)
        return 0;
    const int lastTop = positions(count, pitch, width, 0).constLast().y();
    return std::max(0, lastTop + kIconSize + kMargin - height);
}

bool looksLikeIcon(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(6);
    if (head.size() < 6)
        return false;
    const auto *b = reinterpret_cast<const uchar *>(head.constData());
    const quint16 reserved = qFromLittleEndian<quint16>(b), type = qFromLittleEndian<quint16>(b + 2),
                  images = qFromLittleEndian<quint16>(b + 4);
    return reserved == 0 && type == 1 && images > 0 && file.size() > 6 + 16 * qint64(images);
}

ImportResult import(const QStringList &files, const QString &folder)
{
    ImportResult result;
    QDir().mkpath(folder);
    for (const QString &path : files) {
        const QFileInfo source(path);
        const QString shown = source.fileName();
        QString name = source.fileName();
        if (name.endsWith(kExtension, Qt::CaseInsensitive))
            name.chop(kExtension.size());
        const QString target = QDir(folder).filePath(name + kExtension);
        if (!looksLikeIcon(path))
            result.refused.append(shown + QStringLiteral(": 不是图标文件"));
        else if (QFileInfo::exists(target))
            result.refused.append(shown + QStringLiteral(": 已有同名图标,未替换"));
        else if (!QFile::copy(path, target))
            result.refused.append(shown + QStringLiteral(": 复制失败"));
        else
            ++result.copied;
    }
    return result;
}

QString importMessage(const ImportResult &result)
{
    QString text = QStringLiteral("导入%1个图标成功!!").arg(result.copied);
    if (!result.refused.isEmpty())
        text += QStringLiteral("\r\n以下文件没有导入：\r\n") + result.refused.join(QStringLiteral("\r\n"));
    return text;
}

} // namespace iconlibrary
