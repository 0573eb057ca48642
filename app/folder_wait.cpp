/*
 * Handles a start that finds the data folder's lock held. waitForDataFolder first asks a running
 * instance to show itself. If none answers, it prints a waiting notice to stderr and shows it in a
 * small stay-on-top window. It then runs a local event loop that, every 100 ms, tries to take the
 * lock or asks a running instance again, for up to 10 s. folderHeldMessage builds the text for
 * when the wait ends with the folder still held.
 */
#include "app/folder_wait.h"

#include "platform/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace {
constexpr int kWaitMs = 10000;
constexpr int kLookEveryMs = 100;
} // namespace

QString folderHeldMessage(const QString &dataDir)
{
    return QStringLiteral(
               "Kandrelo 没有启动：数据文件夹 %1 一直被另一个程序占用（多半是 kandrelo-records "
               "正在恢复、导入数据或更换密码）。请等它做完后再启动 Kandrelo。")
        .arg(QDir::toNativeSeparators(dataDir));
}

FolderWait waitForDataFolder(platform::SingleInstance &instance, const QString &dataDir)
{
    if (instance.activateRunning())
        return FolderWait::LauncherAnswered;
    const QString waiting =
        QStringLiteral("Kandrelo 正在等待：数据文件夹 %1 正被 kandrelo-records "
                       "使用（恢复、导入数据或更换密码），它做完后 Kandrelo 就会启动……")
            .arg(QDir::toNativeSeparators(dataDir));
    std::fprintf(stderr, "%s\n", qPrintable(waiting));
    QLabel notice(waiting);
    notice.setWindowTitle(QStringLiteral("Kandrelo"));
    notice.setObjectName(QStringLiteral("folderWaitNotice"));
    notice.setWordWrap(true);
    notice.setMargin(16);
    notice.setMinimumWidth(360);
    notice.setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    notice.show();

    FolderWait result = FolderWait::StillHeld;
    QEventLoop loop;
    QTimer look;
    // Checked only on each tick, so the wait ends on the first tick after 10 s have passed, about
    // the hundredth.
    const QDeadlineTimer deadline(kWaitMs);
    // Taking the lock is tried before asking again. A tick with neither outcome returns early and
    // keeps the loop running. Otherwise control falls through to quit, and after the deadline the
    // result stays StillHeld.
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (instance.acquire())
            result = FolderWait::Taken;
        else if (instance.activateRunning(1))
            result = FolderWait::LauncherAnswered;
        else if (!deadline.hasExpired())
            return;
        loop.quit();
    });
    look.start(kLookEveryMs);
    loop.exec();
    // The label, timer and loop are locals, so the notice closes as the function returns.
    return result;
}
