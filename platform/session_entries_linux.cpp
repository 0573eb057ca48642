#include "platform/session_entries.h"

#include "platform/atomic_file.h"
#include "platform/desktop_linux.h"
#include "platform/path_text.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

#include <sys/stat.h>

namespace platform {

namespace {
// The sizes the icon is installed at; desktops pick the nearest and scale the rest.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128};

QString removeFile(const QString &path)
{
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return {};
    return QFile::remove(path) ? QString() : QStringLiteral("无法删除 %1").arg(path);
}

// The picture for one icon size: one of that size, else the smallest larger one scaled down,
// else the largest scaled up.
QImage pictureOfSize(const QList<QImage> &pictures, int size)
{
    const QImage *best = nullptr;
    for (const QImage &p : pictures) {
        if (p.width() != p.height() || p.isNull())
            continue;
        if (!best || (p.width() >= size && (best->width() < size || p.width() < best->width())) ||
            (best->width() < size && p.width() > best->width()))
            best = &p;
    }
    if (!best)
        return {};
    return best->width() == size
               ? *best
               : best->scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray png(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return picture.save(&buffer, "PNG") ? bytes : QByteArray();
}

// The backup files' type in the shared MIME database, so that file managers and the desktop's
// own pickers name them.
const QByteArray kBackupType = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-kandrelo-backup">
    <comment>Kandrelo 备份</comment>
    <comment xml:lang="zh_CN">Kandrelo 备份</comment>
    <glob pattern="*.kbak"/>
  </mime-type>
</mime-info>
)";

QString writeEntry(const QString &path, const QByteArray &text)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("无法创建文件夹 %1").arg(QFileInfo(path).absolutePath());
    if (const QString failure = writeFileAtomically(path, text); !failure.isEmpty())
        return failure;
    return {};
}
} // namespace

SessionEntries::SessionEntries(QString program, QString configHome, QString dataHome)
    : m_program(isBytePath(program) ? program : QFileInfo(program).absoluteFilePath()),
      m_configHome(std::move(configHome)), m_dataHome(std::move(dataHome))
{
    if (m_configHome.isEmpty())
        m_configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (m_dataHome.isEmpty())
        m_dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The folder as the program names it, not resolved: the same stick mounted elsewhere is
    // another place to start from.
    const QByteArray folder = QFileInfo(m_program).absolutePath().toUtf8();
    m_name = QStringLiteral("kandrelo-") +
             QString::fromLatin1(
                 QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(12));
}

QString SessionEntries::autostartFile() const
{
    return m_configHome + QStringLiteral("/autostart/") + m_name + QStringLiteral(".desktop");
}

QString SessionEntries::menuFile() const
{
    return m_dataHome + QStringLiteral("/applications/") + m_name + QStringLiteral(".desktop");
}

QString SessionEntries::backupTypeFile() const
{
    return m_dataHome + QStringLiteral("/mime/packages/kandrelo-backup.xml");
}

void SessionEntries::updateMimeDatabase() const
{
    // A fixed program with our own folder as its one argument; it runs on without us.
    QProcess::startDetached(QStringLiteral("update-mime-database"),
                            {m_dataHome + QStringLiteral("/mime")});
}

QString SessionEntries::iconFile(int size) const
{
    return m_dataHome + QStringLiteral("/icons/hicolor/%1x%1/apps/").arg(size) + m_name +
           QStringLiteral(".png");
}

QByteArray SessionEntries::entryText(bool withIcon) const
{
    const QString folder = QFileInfo(m_program).absolutePath();
    QString text = QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Version=1.0\n");
    text += QStringLiteral("Type=Application\n");
    // Menus find an entry by its name, generic name, comment and keywords, in the reader's
    // language where the entry has it.
    const QString comment = keyFileValue(QStringLiteral("快捷方式启动器 (%1)").arg(folder));
    text += QStringLiteral("Name=Kandrelo\n");
    text += QStringLiteral("Name[zh_CN]=Kandrelo\n");
    text += QStringLiteral("GenericName=Shortcut Launcher\n");
    text += QStringLiteral("GenericName[zh_CN]=快捷启动器\n");
    text += QStringLiteral("Comment=") + comment + u'\n';
    text += QStringLiteral("Comment[zh_CN]=") + comment + u'\n';
    text += QStringLiteral("Keywords=launcher;shortcut;kandrelo;\n");
    text += QStringLiteral("Keywords[zh_CN]=启动器;快捷方式;快捷启动;工具箱;kandrelo;\n");
    // A "%" is written "%%", as the standard says, but GIO looks for the program under the
    // unexpanded name and passes over such an entry: the path then goes to the shell as an
    // argument, where "%%" stands for "%" as in any argument.
    const QString exec = m_program.contains(u'%')
                             ? QStringLiteral("/bin/sh -c ") +
                                   quoteExecArgument(QStringLiteral("exec \"$0\"")) + u' ' +
                                   quoteExecArgument(m_program)
                             : quoteExecArgument(m_program);
    text += QStringLiteral("Exec=") + keyFileValue(exec) + u'\n';
    text += QStringLiteral("TryExec=") + keyFileValue(m_program) + u'\n';
    text += QStringLiteral("Path=") + keyFileValue(folder) + u'\n';
    if (withIcon)
        text += QStringLiteral("Icon=") + m_name + u'\n';
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("Categories=Utility;\n");
    text += QStringLiteral("StartupWMClass=kandrelo\n");
    return text.toUtf8();
}

bool SessionEntries::startsWithSession() const
{
    return QFileInfo(autostartFile()).isFile();
}

QString SessionEntries::unwritable() const
{
    const QString folder = QFileInfo(shownPath(m_program)).path();
    // Entries are UTF-8 text: a name in other bytes has no spelling there (its bytes would be
    // read as other characters, and the entry would name another folder).
    struct stat st;
    if (isBytePath(m_program) || (m_program.contains(QChar::ReplacementCharacter) &&
                                  ::stat(nativePath(m_program).constData(), &st) != 0))
        return QStringLiteral("程序所在文件夹的路径（%1）含有不是 UTF-8 "
                              "的字节，桌面的启动项里写不出这样的名称。"
                              "请把文件夹改用普通的名称后再试。")
            .arg(shownPath(folder));
    if (hasControl(m_program))
        return QStringLiteral("程序所在文件夹的路径（%"
                              "1）含有控制字符（如换行），桌面的启动项里写不出这样的名称。"
                              "请把文件夹改用普通的名称后再试。")
            .arg(visibleControls(shownPath(folder)));
    return {};
}

QString SessionEntries::setStartsWithSession(bool on) const
{
    if (const QString why = unwritable(); on && !why.isEmpty())
        return why;
    return on ? writeEntry(autostartFile(), entryText(false)) : removeFile(autostartFile());
}

bool SessionEntries::inApplicationsMenu() const
{
    return QFileInfo(menuFile()).isFile();
}

QString SessionEntries::setInApplicationsMenu(bool on, const QList<QImage> &pictures) const
{
    if (!on) {
        QString failure = removeFile(menuFile());
        for (int size : kIconSizes)
            if (const QString f = removeFile(iconFile(size)); failure.isEmpty())
                failure = f;
        // The backup type is shared by every program folder's entry: it goes with the last.
        const QStringList others =
            QDir(QFileInfo(menuFile()).absolutePath())
                .entryList({QStringLiteral("kandrelo-*.desktop")}, QDir::Files);
        if (others.isEmpty() && QFileInfo::exists(backupTypeFile())) {
            if (const QString f = removeFile(backupTypeFile()); failure.isEmpty())
                failure = f;
            updateMimeDatabase();
        }
        return failure;
    }
    if (const QString why = unwritable(); !why.isEmpty())
        return why;
    bool anyIcon = false;
    for (int size : kIconSizes) {
        const QByteArray bytes = png(pictureOfSize(pictures, size));
        if (bytes.isEmpty())
            continue;
        if (const QString failure = writeEntry(iconFile(size), bytes); !failure.isEmpty())
            return failure;
        anyIcon = true;
    }
    QFile known(backupTypeFile());
    if (!known.open(QIODevice::ReadOnly) || known.readAll() != kBackupType) {
        if (const QString failure = writeEntry(backupTypeFile(), kBackupType); !failure.isEmpty())
            return failure;
        updateMimeDatabase();
    }
    // The menu watches the applications folder: the entry comes last, when its icon is there.
    return writeEntry(menuFile(), entryText(anyIcon));
}

} // namespace platform
