#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Typing on the main window: a printable character typed while the window has the keyboard
// (no modifier but Shift) is handed on, to open quick locate with it.
class TypeToLocate final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TypeToLocate)

public:
    TypeToLocate(QWidget &window, std::function<void(const QString &typed)> open,
                 QObject *parent = nullptr);
    ~TypeToLocate() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(const QString &)> m_open;
};
