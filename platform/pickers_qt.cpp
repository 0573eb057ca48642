/*
 * Implements Pickers with Qt's static file, folder and colour dialogs, each modal over owner;
 * createPickers hands out this implementation as the platform's pickers.
 */
#include "platform/pickers.h"

#include <QColorDialog>
#include <QFileDialog>

namespace platform {
namespace {

class QtPickers final : public Pickers
{
public:
    QStringList openFiles(QWidget &owner, const QString &caption, const QString &filter) override
    {
        // An empty start folder leaves the starting place to the dialog.
        return QFileDialog::getOpenFileNames(&owner, caption, QString(), filter);
    }

    QString openFile(QWidget &owner, const QString &caption, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(&owner, caption, QString(), filter);
    }

    QString folder(QWidget &owner, const QString &prompt) override
    {
        // The folder browser has no prompt line of its own: the prompt is its caption.
        return QFileDialog::getExistingDirectory(&owner, prompt);
    }

    std::optional<QColor> colour(QWidget &owner, const QColor &initial) override
    {
        const QColor chosen = QColorDialog::getColor(initial, &owner);
        // getColor answers an invalid colour when the user cancels, which becomes no colour.
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    }
};

} // namespace

std::unique_ptr<Pickers> createPickers()
{
    return std::make_unique<QtPickers>();
}

} // namespace platform
