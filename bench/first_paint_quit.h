#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

// Ends the event loop right after the first paint of a window, or of a widget inside it, that
// happens once ready() holds: the point where a user first sees the window whole. Installed on
// the application, since a window covered by opaque children gets no paint event of its own.
class FirstPaintQuit final : public QObject
{
public:
    explicit FirstPaintQuit(
        const QWidget &window, std::function<bool()> ready = [] { return true; })
        : m_window(window), m_ready(std::move(ready))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == &m_window && m_ready()) {
            m_done = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    const QWidget &m_window;
    std::function<bool()> m_ready;
    bool m_done = false;
};
