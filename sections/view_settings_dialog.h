#pragma once

#include <QDialog>

struct CommandContext;
class QCheckBox;
class QComboBox;

// "特定视图": the view mode and the side-by-side setting of the section shown. "确定" stores
// them and closes; when something changed the grid is built again at once.
class ViewSettingsDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewSettingsDialog)

public:
    explicit ViewSettingsDialog(const CommandContext &context);
    ~ViewSettingsDialog() override;

    QCheckBox *ownMode() const { return m_ownMode; }
    QComboBox *modes() const { return m_modes; }
    QCheckBox *sideBySide() const { return m_sideBySide; }

private:
    void confirm();

    const CommandContext &m_context;
    QCheckBox *m_ownMode = nullptr;
    QComboBox *m_modes = nullptr;
    QCheckBox *m_sideBySide = nullptr;
};
