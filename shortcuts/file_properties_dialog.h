#pragma once

#include "platform/file_properties.h"

#include <QDialog>

struct CommandContext;
class QPushButton;

// The program's own properties of a local file or folder, for desktops where no file manager
// shows them: its name, folder, type, size, time of the last change, permissions and, for a
// link, where it points. Every value can be selected and copied.
class FilePropertiesDialog final : public QDialog
{
    Q_OBJECT

public:
    FilePropertiesDialog(const CommandContext &context, const platform::FileProperties &properties);

    // The rows as shown: label and value.
    static QList<std::pair<QString, QString>> rows(const platform::FileProperties &properties);
    QPushButton *confirmButton() const { return m_confirm; }

private:
    QPushButton *m_confirm;
};

// Shows the dialog for path and waits until it closes; says so when path is gone.
void showFileProperties(const CommandContext &context, const QString &path);
