#include "shortcuts/launch.h"

#include "platform/shell.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "view/notice.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kHidden = QStringLiteral("非显示");
const QString kMinimised = QStringLiteral("最小");
const QString kMaximised = QStringLiteral("最大");
const QString kNoRepeat = QStringLiteral("非重复");
const QString kCannotStart = QStringLiteral("打不开此文件,请检查此文件是否存在!!");

// The text after the last "/" or "\"; the whole address when it has neither.
QString fileNameOf(const QString &address)
{
    return address.mid(std::max(address.lastIndexOf(u'/'), address.lastIndexOf(u'\\')) + 1);
}

bool isLocalPath(const QString &address)
{
    return address.startsWith(u'/') || address.startsWith(u"~/");
}

bool isFolder(const QString &path)
{
    return QFileInfo(path.startsWith(u'~') ? QDir::homePath() + path.mid(1) : path).isDir();
}

// False only when a command line could not start; the shell's own starts report nothing.
bool start(platform::Shell &shell, const QString &address, platform::ShowMode mode)
{
    if (isLocalPath(address)) {
        if (isFolder(address))
            shell.shellOpen(address);
        else
            shell.shellExecute(address);
        return true;
    }
    // Addresses written for Windows keep their rule; on Linux a "/" path was taken above.
    if (const qsizetype slash = address.lastIndexOf(u'\\'); slash >= 0) {
        if (address.indexOf(u'.', slash) >= 0)
            shell.shellExecute(address);
        else
            shell.shellOpen(address);
        return true;
    }
    if (address.contains(u','))
        return shell.runCommandLine(address, mode);
    if (address.contains(u':')) {
        if (address.contains(u"::{"))
            return shell.runCommandLine(address, mode);
        shell.shellOpen(address);
        return true;
    }
    if (address.contains(u'/') || address.contains(u'.')) {
        shell.shellOpen(address);
        return true;
    }
    return shell.runCommandLine(address, mode);
}

} // namespace

LaunchResult launchShortcut(platform::Shell &shell, RecordFileService &files,
                            const QString &address, const QString &shortcutFile, bool withRecord,
                            int record)
{
    using platform::ShowMode;
    LaunchResult result;
    ShowMode mode = ShowMode::Normal;
    bool noRepeat = false;
    if (withRecord) {
        (void)files.open(shortcutFile);
        if (files.makeCurrent(shortcutFile) && files.goTo(record)) {
            const QString runMode = files.readField(ShortcutRunMode);
            if (runMode == kHidden)
                mode = ShowMode::Hidden;
            else if (runMode == kMinimised)
                mode = ShowMode::Minimised;
            else if (runMode == kMaximised)
                mode = ShowMode::Maximised;
            else if (runMode == kNoRepeat)
                noRepeat = true;
            result.minimiseAfter = files.readField(ShortcutMinimiseAfter) == schema::kTrue;
        }
    }

    if (noRepeat) {
        const QByteArray name = fileNameOf(address).toUtf8();
        if (!name.isEmpty() && shell.runningExecutableNames().contains(name))
            return result;
    }
    if (!start(shell, address, mode))
        showNotice(kCannotStart, {NoticeButtons::Ok, NoticeIcon::Error});
    return result;
}
