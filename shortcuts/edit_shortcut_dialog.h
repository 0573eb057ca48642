#pragma once

#include "shortcuts/edit_shortcut.h"
#include "view/command_context.h"

#include <QDialog>
#include <array>

class HotkeyBox;
class PictureBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// "修改快捷方式": every field of one shortcut, written back by "确定" and left alone by "取消".
class EditShortcutDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditShortcutDialog)

public:
    // Edits shortcut k of the current section.
    EditShortcutDialog(const CommandContext &context, int k);
    ~EditShortcutDialog() override;

    // The eight swatches' colours (0x00BBGGRR) and tooltips, in their order on the dialog.
    static const std::array<std::pair<int, const char16_t *>, 8> &swatchColours();

    // The fields as the controls hold them now.
    ShortcutFields fields() const;
    int colour() const { return m_colour; }
    void setColour(int bgr);

    QTabWidget *tabs() const { return m_tabs; }
    QComboBox *titleBox() const { return m_title; }
    QLineEdit *addressBox() const { return m_address; }
    QLineEdit *iconBox() const { return m_icon; }
    QLineEdit *parametersBox() const { return m_parameters; }
    HotkeyBox *hotkeyBox() const { return m_hotkey; }
    QPushButton *recordHotkeyButton() const { return m_recordHotkey; }
    QPlainTextEdit *remarkBox() const { return m_remark; }
    QCheckBox *defaultColourBox() const { return m_setDefault; }
    QCheckBox *wholeSectionBox() const { return m_applyAll; }
    QCheckBox *minimiseBox() const { return m_minimise; }
    QPushButton *colourButton() const { return m_colourButton; }
    QPushButton *helpButton() const { return m_help; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    PictureBox *swatch(int i) const { return m_swatches[i]; }
    PictureBox *browseFileBox() const { return m_browseFile; }
    PictureBox *browseFolderBox() const { return m_browseFolder; }
    PictureBox *systemBox() const { return m_system; }
    QMenu *placesMenu() const { return m_places; }
    PictureBox *iconPreview() const { return m_iconBox; }
    QLabel *largePreview() const { return m_largeIcon; }

    // The parameters help text, four lines.
    static QString parametersHelp();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildGeneralPage(QWidget &page);
    void showPreviews();
    void browseFile();
    void browseFolder();
    void browseIcon();
    // The desktop places under the "系统功能" box; the one chosen becomes the address.
    void offerPlaces();
    void pickColour();
    void confirm();

    CommandContext m_context;
    int m_k;
    int m_colour = 0;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_general = nullptr; // page contents, placed in the tab strip's own pixels
    QWidget *m_notes = nullptr;
    QLabel *m_largeIcon = nullptr;
    QComboBox *m_title = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_icon = nullptr;
    // The texts as stored: the boxes show a path named in bytes that are no UTF-8 with
    // replacement marks and the first start's places as Linux places, and stand for these while
    // they show them unchanged.
    QString m_storedTitle;
    QString m_storedAddress;
    QString m_storedIcon;
    QString m_storedRemark;
    QLineEdit *m_parameters = nullptr;
    HotkeyBox *m_hotkey = nullptr;
    QPushButton *m_recordHotkey = nullptr;
    QPlainTextEdit *m_remark = nullptr;
    QCheckBox *m_setDefault = nullptr;
    QCheckBox *m_applyAll = nullptr;
    QCheckBox *m_minimise = nullptr;
    QPushButton *m_colourButton = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    std::array<PictureBox *, 8> m_swatches{};
    PictureBox *m_browseFile = nullptr;
    PictureBox *m_browseFolder = nullptr;
    PictureBox *m_system = nullptr;
    QMenu *m_places = nullptr;
    PictureBox *m_iconBox = nullptr;
};

// "修改资料(&G)...": edits the shortcut the menu was opened on. Returns its record number when
// the changes were saved, else 0.
int showEditShortcutDialog(const CommandContext &context);
