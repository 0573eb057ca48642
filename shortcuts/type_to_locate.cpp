/*
 * Watches key presses on one window: printable text typed with no modifier but Shift or keypad
 * goes to the open callback and the press is consumed; every other event passes on.
 */
#include "shortcuts/type_to_locate.h"

#include <QKeyEvent>
#include <QWidget>

TypeToLocate::TypeToLocate(QWidget &window, std::function<void(const QString &)> open,
                           QObject *parent)
    : QObject(parent), m_open(std::move(open))
{
    window.installEventFilter(this);
}

TypeToLocate::~TypeToLocate() = default;

bool TypeToLocate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Only the first character is tested; a press with Ctrl, Alt or Meta passes on.
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return QObject::eventFilter(watched, event);
    m_open(text);
    return true;
}
