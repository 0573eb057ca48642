/*
 * Free functions behind the category icon panel: listing the icon names in a folder, shortening
 * their labels, laying icons out in wrapped lines, validating and importing .ico files, and
 * putting back Folder.ico. positions and scrollMaximum share one wrapping rule, so the scroll
 * range always matches the layout. import reads every file first, then judges each one in order.
 * It collects the refusals that importMessage joins under the count of copied files.
 */
#include "categories/icon_library.h"

#include "platform/atomic_file.h"
#include "platform/outside_file.h"
#include "platform/picture_file.h"
#include "store/gbk_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>

namespace iconlibrary {

namespace {
const QString kExtension = QStringLiteral(".ico");
} // namespace

std::optional<QStringList> iconNames(const QString &folder)
{
    // The category file names an icon without its extension and finds "<name>.ico" in any case.
    const std::optional<QStringList> files = platform::listOutsideFolder(folder, {QStringLiteral("*.ico")});
    if (!files)
        return std::nullopt;
    QStringList names;
    for (const QString &file : *files)
        names.append(file.left(file.lastIndexOf(u'.')));
    return names;
}

QString label(const QString &name)
{
    // Length is counted in GBK bytes, so a name of three full-width characters (6 bytes) is kept
    // whole.
    if (gbk::length(name) <= 6)
        return name;
    return gbk::cut(name, 5) + QStringLiteral("..");
}

QList<QPoint> positions(int count, int pitch, int width, int offset)
{
    QList<QPoint> at;
    at.reserve(count);
    // Icons wrap when the next column would reach the width. With width 200 and pitch 70: 5 goes
    // to 75, and 145 + 70 >= 200, so the third icon starts a new line. The first three corners are
    // (5,5), (75,5) and (5,31).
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
    // Example: the last line's top is 57, so the bottom edge with its margin is 57 + 16 + 5 = 78.
    // With height 60, the range is 18.
    const int lastTop = positions(count, pitch, width, 0).constLast().y();
    return std::max(0, lastTop + kIconSize + kMargin - height);
}

bool isIconData(const QByteArray &data)
{
    // The header is 6 bytes: reserved 0, type 1, and a nonzero image count. Each directory entry
    // takes 16 bytes, so the data must be longer than 6 + 16 × images. The image must also decode
    // at icon size.
    if (data.size() < 6)
        return false;
    const auto *b = reinterpret_cast<const uchar *>(data.constData());
    const quint16 reserved = qFromLittleEndian<quint16>(b), type = qFromLittleEndian<quint16>(b + 2),
                  images = qFromLittleEndian<quint16>(b + 4);
    return reserved == 0 && type == 1 && images > 0 && data.size() > 6 + 16 * qint64(images) &&
           !platform::decodePicture(data, kIconSize).isNull();
}

ImportResult import(const QStringList &files, const QString &folder)
{
    ImportResult result;
    QDir().mkpath(folder);
    // Read off the window's thread, each no larger than an icon can be.
    const QList<platform::OutsideFile> contents = platform::readOutsideFiles(files, platform::kPictureFileLimit);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QFileInfo source(files[i]);
        const QString shown = source.fileName();
        // Only a trailing ".ico" is dropped, in any case: "A.ICO" becomes A.ico, while "x.png"
        // becomes x.png.ico.
        QString name = source.fileName();
        if (name.endsWith(kExtension, Qt::CaseInsensitive))
            name.chop(kExtension.size());
        const QString target = QDir(folder).filePath(name + kExtension);
        const platform::OutsideFile &file = contents[i];
        // The checks run in a fixed order: missing files and non-icon data share one reason, then
        // other read errors, then an existing target or a link. The write uses Keep, so a file
        // that appears meanwhile is still not replaced.
        if (file.error == platform::OutsideFileError::Missing || (file.ok() && !isIconData(file.data)))
            result.refused.append(shown + QStringLiteral("：不是图标文件"));
        else if (!file.ok())
            result.refused.append(shown + QStringLiteral(": ") + platform::outsideFileProblem(file.error));
        else if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            result.refused.append(shown + QStringLiteral("：已有同名图标，未替换"));
        else if (const QString error =
                     platform::writeFileAtomically(target, file.data, platform::ExistingFile::Keep);
                 !error.isEmpty())
            result.refused.append(
                shown + QStringLiteral("：复制失败，%1。请确认图标文件夹 %2 可以写入后再导入")
                            .arg(error, QDir::toNativeSeparators(folder)));
        else
            ++result.copied;
    }
    return result;
}

QString restoreFolderIcon(const QString &folder, const QString &builtin)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Folder.ico"));
    // Asked with a time limit: the library may be a network folder that does not answer.
    if (platform::lookAtPaths({path}).constFirst() != platform::OutsidePathKind::Missing)
        return {};
    QFile shipped(builtin);
    if (!shipped.open(QIODevice::ReadOnly))
        return {};
    QString error;
    // A folder that cannot be created skips the write, and its own message is reported instead.
    if (!QDir().mkpath(folder))
        error = QStringLiteral("无法创建文件夹 %1").arg(QDir::toNativeSeparators(folder));
    else
        error = platform::writeFileAtomically(path, shipped.readAll());
    if (error.isEmpty())
        return {};
    return QStringLiteral(
               "类别图标 Folder.ico 不见了，也没能放回：%1。请确认图标文件夹 %2 可以写入，"
               "否则新类别显示不出图标。")
        .arg(error, QDir::toNativeSeparators(folder));
}

QString importMessage(const ImportResult &result)
{
    // Copied files are counted even when some were refused. The refused lines follow, each on its
    // own CRLF-separated line.
    QString text = QStringLiteral("导入%1个图标成功!!").arg(result.copied);
    if (!result.refused.isEmpty())
        text += QStringLiteral("\r\n以下文件没有导入：\r\n") + result.refused.join(QStringLiteral("\r\n"));
    return text;
}

} // namespace iconlibrary
