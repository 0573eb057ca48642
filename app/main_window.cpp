#include "app/main_window.h"

#include "store/settings.h"

#include <QPainter>

MainWindow::MainWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Kandrelo"));
    setMinimumSize(kMinWindowWidth, kMinWindowHeight);
    setMaximumSize(kMaxWindowWidth, kMaxWindowHeight);
    resize(260, 500);
}

void MainWindow::applySettings(const StoredSettings &settings)
{
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != settings.alwaysOnTop) {
        // Changing a flag re-creates the native window, which hides it.
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, settings.alwaysOnTop);
        setVisible(visible);
    }
    resize(settings.windowWidth, settings.windowHeight);
    move(settings.windowLeft, settings.windowTop);
}

void MainWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xF4, 0xF6, 0xF9));
    painter.setPen(QColor(0xB8, 0xC2, 0xCF));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
