#pragma once

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

// Runs a function once, right after the first paint of a window (or of a widget inside it)
// that happens while ready() holds: the moment the user first sees the window whole. Work the
// first frame does not need waits for it. Watches the whole application, since a window
// covered by opaque children gets no paint event of its own.
class FirstFrame final : public QObject
{
public:
    FirstFrame(const QWidget &window, std::function<bool()> ready, std::function<void()> then)
        : m_window(&window), m_ready(std::move(ready)), m_then(std::move(then))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && m_window &&
            static_cast<QWidget *>(watched)->window() == m_window && m_ready()) {
            qApp->removeEventFilter(this);
            // The paint is still to come: the function runs once it is done and shown.
            QTimer::singleShot(0, this, m_then);
        }
        return false;
    }

private:
    QPointer<const QWidget> m_window;
    std::function<bool()> m_ready;
    std::function<void()> m_then;
};
