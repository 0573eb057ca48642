#include "platform/file_pickers.h"

#include <QFileDialog>

namespace platform {

QString qtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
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
    QString chooseFolder(QWidget *owner, const QString &title) override
    {
        return QFileDialog::getExistingDirectory(owner, title);
    }
};

} // namespace

std::unique_ptr<FilePickers> createFilePickers()
{
    return std::make_unique<QtFilePickers>();
}

} // namespace platform
