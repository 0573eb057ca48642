// The floor for kandrelo_startup_probe: a Qt Widgets program that shows one window of the
// launcher's size and ends right after its first paint.
#include "bench/first_paint_quit.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);
    QWidget window;
    window.resize(260, 500);
    const FirstPaintQuit quit(window);
    window.show();
    return QApplication::exec();
}
