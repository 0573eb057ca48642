#include "app/application.h"
#include "app/folder_wait.h"
#include "app/qt_translation.h"
#include "platform/session.h"
#include "platform/single_instance.h"
#include "store/data_paths.h"
#include "view/notice.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    platform::chooseWindowSystem();
    platform::markSessionBusAbsent();
    if (const QString problem = platform::displayProblem(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 2;
    }
    const QString appDir = platform::programDir();
    // Deriving the record key is pure computation: it runs while Qt connects to the display.
    auto files = Application::openRecordFiles(appDir, KeyKeeping::LoginSession);
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kandrelo"));
    // Two launchers on one folder would each save their own tables over the other's.
    platform::SingleInstance instance(DataPaths(appDir).dataDir());
    loadQtChineseTexts();
    if (!instance.acquire()) {
        const FolderWait waited = waitForDataFolder(instance, DataPaths(appDir).dataDir());
        if (waited == FolderWait::LauncherAnswered)
            return 0;
        if (waited == FolderWait::StillHeld) {
            const QString message = folderHeldMessage(DataPaths(appDir).dataDir());
            std::fprintf(stderr, "%s\n", qPrintable(message));
            showNotice(message, {NoticeButtons::Ok, NoticeIcon::Warning});
            return 1;
        }
    }
    Application app(appDir, std::move(files));
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, &instance,
                     [&app] { app.bringToFront(); });
    const int code = app.run();
    // The window has closed with every record file flushed (Application::shutDown). Tearing
    // down the toolkit would only keep the desktop waiting: threads left on a disk that does not
    // answer, the session bus, the input method's connection.
    platform::endProcess(code);
}
