#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace platform {

// What a picker picks; each kind opens where the last picker of its kind ended.
enum class PickerKind
{
    Shortcuts, // files and folders to add, targets to browse for
    Pictures,  // icons and backgrounds
    Backups,   // backups to save and to restore
};
inline constexpr int kPickerKinds = 3;

// The system's dialogs for choosing files, folders and colours, modal over the owner.
class FilePickers
{
public:
    virtual ~FilePickers() = default;

    // Existing files the user chose, none when the dialog was cancelled. The filter is written
    // the program's way: pairs of "description|patterns" joined by '|', patterns separated by ';'
    // ("图标(ico)|*.ico").
    virtual QStringList openFiles(QWidget *owner, const QString &title, const QString &filter,
                                  PickerKind kind = PickerKind::Shortcuts) = 0;
    // One existing file, empty when cancelled.
    virtual QString openFile(QWidget *owner, const QString &title, const QString &filter,
                             PickerKind kind = PickerKind::Shortcuts) = 0;
    // A file name to save under: suggested's name, offered in the folder the last backup was
    // saved in (else suggested's own folder); the dialog asks before an existing file is
    // replaced. Empty when cancelled.
    virtual QString saveFile(QWidget *owner, const QString &title, const QString &filter,
                             const QString &suggested) = 0;
    // The folder the user chose, empty when cancelled. No file filter is offered.
    virtual QString chooseFolder(QWidget *owner, const QString &title) = 0;
    // A colour, none when cancelled.
    virtual std::optional<QColor> chooseColour(QWidget *owner, const QColor &initial) = 0;

    // The file and folder pickers of a kind open in the folder the last one of that kind ended
    // in (the folder chosen, or the one holding the files chosen), else in the home folder. load
    // gives the one kept from an earlier run, asked when the first picker of the kind opens;
    // keep hears of each new one.
    void setFolderStore(std::function<QString(PickerKind)> load,
                        std::function<void(PickerKind, const QString &)> keep)
    {
        m_load = std::move(load);
        m_keeper = std::move(keep);
    }
    // The folder the next picker of the kind opens in: the last one while it exists, else home.
    QString startFolder(PickerKind kind);

protected:
    FilePickers() = default;
    Q_DISABLE_COPY_MOVE(FilePickers)
    // A picker of the kind ended in folder.
    void remember(PickerKind kind, const QString &folder);

private:
    QString m_startFolder[kPickerKinds];
    bool m_loaded[kPickerKinds] = {};
    std::function<QString(PickerKind)> m_load;
    std::function<void(PickerKind, const QString &)> m_keeper;
};

// "图标(ico)|*.ico|所有文件|*" -> "图标(ico) (*.ico);;所有文件 (*)", the form Qt's dialogs read.
// "*.*" means every file, as it does on Windows: "*" (a file without a dot is shown too). A
// description that already ends in its patterns in brackets ("所有文件(*.*)") loses them, so
// they are not shown twice.
QString qtFileFilter(const QString &filter);

// The pickers of this platform.
std::unique_ptr<FilePickers> createFilePickers();

} // namespace platform
