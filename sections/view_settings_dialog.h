#pragma once

#include "store/section_backdrop.h"

#include <QDialog>

struct CommandContext;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

// "特定视图": the view mode, the side-by-side setting and the own ground (a colour, or a picture
// filling or tiling the grid) of the section shown. "确定" stores them and closes; when
// something changed the grid is built again at once.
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

    QCheckBox *ownBackdrop() const { return m_ownBackdrop; }
    QLineEdit *backdropFile() const { return m_backdropFile; }
    QToolButton *backdropBox() const { return m_backdropBox; }
    void chooseBackdropColour(int bgr);
    void chooseBackdropPicture(const QString &path);

private:
    void buildBackdropMenu();
    void showBackdropChoice();
    void confirm();

    const CommandContext &m_context;
    QCheckBox *m_ownMode = nullptr;
    QComboBox *m_modes = nullptr;
    QCheckBox *m_sideBySide = nullptr;
    QCheckBox *m_ownBackdrop = nullptr;
    QLineEdit *m_backdropFile = nullptr;
    QToolButton *m_backdropBox = nullptr;
    QAction *m_fill = nullptr;
    QAction *m_tile = nullptr;
    SectionBackdrop m_backdrop; // the choice so far
};
