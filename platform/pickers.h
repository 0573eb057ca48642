#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace platform {

// The desktop's dialogs that choose files, folders and colours. Each is modal over owner and
// answers nothing (an empty list, an empty text, no colour) when the user cancels.
class Pickers
{
public:
    virtual ~Pickers() = default;

    // filter is a Qt name filter ("所有文件 (*)"). Paths come back absolute, in the order the
    // dialog gives them.
    virtual QStringList openFiles(QWidget &owner, const QString &caption, const QString &filter) = 0;
    virtual QString openFile(QWidget &owner, const QString &caption, const QString &filter) = 0;
    // An existing folder, without a trailing separator unless it is the root.
    virtual QString folder(QWidget &owner, const QString &prompt) = 0;
    virtual std::optional<QColor> colour(QWidget &owner, const QColor &initial) = 0;

protected:
    Pickers() = default;
    Q_DISABLE_COPY_MOVE(Pickers)
};

// The pickers of this platform.
std::unique_ptr<Pickers> createPickers();

} // namespace platform
