#include "platform/file_pickers.h"

#include <QColorDialog>
#include <QFileDialog>

namespace platform {

QString qtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList each = parts[i + 1].split(u';');
        for (QString &pattern : each)
            if (pattern == u"*.*")
                pattern = QStringLiteral("*");
        const QString patterns = each.join(u' ');
        out.append(parts[i] + QStringLiteral(" (") + patterns + u')');
    }
    return out.join(QStringLiteral(";;"));
}

namespace {

// Qt's dialogs: the desktop's own through its platform theme where there is one.
class QtFilePickers final : public FilePickers
{
public:
    QStringList openFiles(QWidget *owner, const QString &title, const QString &filter) override
    {
        return QFileDialog::getOpenFileNames(owner, title, QString(), qtFileFilter(filter));
    }
    QString openFile(QWidget *owner, const QString &title, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(owner, title, QString(), qtFileFilter(filter));
    }
    QString saveFile(QWidget *owner, const QString &title, const QString &filter, const QString &suggested) override
    {
        return QFileDialog::getSaveFileName(owner, title, suggested, qtFileFilter(filter));
    }
    QString chooseFolder(QWidget *owner, const QString &title) override
    {
        // The folder browser has no prompt line of its own: the prompt is its caption.
        return QFileDialog::getExistingDirectory(owner, title);
    }
    std::optional<QColor> chooseColour(QWidget *owner, const QColor &initial) override
    {
        const QColor chosen = QColorDialog::getColor(initial, owner);
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    }
};

} // namespace

std::unique_ptr<FilePickers> createFilePickers()
{
    return std::make_unique<QtFilePickers>();
}

} // namespace platform
