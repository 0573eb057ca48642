#pragma once

#include "app/first_frame.h"

#include <QCoreApplication>

#include <functional>

// Ends the event loop right after the first paint of a window that happens once ready() holds:
// the point where a user first sees the window whole.
class FirstPaintQuit final
{
public:
    explicit FirstPaintQuit(
        const QWidget &window, std::function<bool()> ready = [] { return true; })
        : m_frame(window, std::move(ready), [] { QCoreApplication::quit(); })
    {
    }

private:
    FirstFrame m_frame;
};
