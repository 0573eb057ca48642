#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace platform {

// The system's dialogs for choosing files, folders and colours, modal over the owner.
class FilePickers
{
public:
    virtual ~FilePickers() = default;

    // Existing files the user chose, none when the dialog was cancelled. The filter is written
    // the program's way: pairs of "description|patterns" joined by '|', patterns separated by ';'
    // ("图标(ico)|*.ico").
    virtual QStringList openFiles(QWidget *owner, const QString &title, const QString &filter) = 0;
    // One existing file, empty when cancelled.
    virtual QString openFile(QWidget *owner, const QString &title, const QString &filter) = 0;
    // A file name to save under, offered as suggested (a full path); the dialog asks before an
    // existing file is replaced. Empty when cancelled.
    virtual QString saveFile(QWidget *owner, const QString &title, const QString &filter,
                             const QString &suggested) = 0;
    // The folder the user chose, empty when cancelled.
    virtual QString chooseFolder(QWidget *owner, const QString &title) = 0;
    // A colour, none when cancelled.
    virtual std::optional<QColor> chooseColour(QWidget *owner, const QColor &initial) = 0;

protected:
    FilePickers() = default;
    Q_DISABLE_COPY_MOVE(FilePickers)
};

// "图标(ico)|*.ico|所有文件|*" -> "图标(ico) (*.ico);;所有文件 (*)", the form Qt's dialogs read.
// "*.*" means every file, as it does on Windows: "*" (a file without a dot is shown too).
QString qtFileFilter(const QString &filter);

// The pickers of this platform.
std::unique_ptr<FilePickers> createFilePickers();

} // namespace platform
