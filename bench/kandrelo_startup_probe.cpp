// Kandrelo's real start, ended right after the main window's first paint once the start-up
// steps are done; for timing the whole process against minimal_window_probe. Takes the
// program folder (one with tub/, such as the build's stage/) as its only argument.
#include "app/application.h"
#include "app/main_window.h"
#include "bench/first_paint_quit.h"
#include "platform/session.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    platform::chooseWindowSystem();
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : platform::programDir();
    auto files = Application::openRecordFiles(dir, KeyKeeping::LoginSession);
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kandrelo"));
    Application app(dir, std::move(files));
    const FirstPaintQuit quit(app.window(), [&app] { return app.window().isReady(); });
    return app.run();
}
