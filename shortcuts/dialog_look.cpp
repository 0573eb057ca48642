/*
 * Gives the shortcut dialogs one font, a fixed size and modality, and creates labels and buttons
 * at given rectangles as children of a widget.
 */
#include "shortcuts/dialog_look.h"

#include "view/dialog_frame.h"
#include "view/shortcut_grid.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

void prepareDialog(QDialog &dialog, QSize outerSize, bool alwaysOnTop)
{
    QFont font = ShortcutGrid::titleFont();
    // The pixel size replaces whatever size the title font carries, so all dialog text is 12
    // pixels high.
    font.setPixelSize(12);
    font.setHintingPreference(QFont::PreferDefaultHinting);
    dialog.setFont(font);
    dialog.setFixedSize(dialogClientSize(outerSize));
    closeBoxOnly(dialog, alwaysOnTop);
    dialog.setModal(true);
}

QLabel *placeLabel(QWidget &parent, const QString &text, const QRect &at)
{
    auto *label = new QLabel(text, &parent);
    label->setGeometry(at);
    // Wide enough for its text in this face, should a design width be short.
    label->resize(std::max(at.width(), label->sizeHint().width()), at.height());
    return label;
}

QPushButton *placeButton(QWidget &parent, const QString &text, const QRect &at)
{
    auto *button = new QPushButton(text, &parent);
    button->setGeometry(at);
    button->setAutoDefault(false);
    return button;
}
