// The floor for kandrelo_startup_probe: a Qt Widgets program that shows one window of the
// launcher's size and ends right after its first paint. With --stay it stays open, as the
// floor for timing the launcher itself from outside (mapwait ends both).
#include "bench/first_paint_quit.h"

#include <QApplication>
#include <QWidget>

#include <optional>

int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);
    QWidget window;
    window.resize(260, 500);
    std::optional<FirstPaintQuit> quit;
    if (!QCoreApplication::arguments().contains(QStringLiteral("--stay")))
        quit.emplace(window);
    window.show();
    return QApplication::exec();
}
