#pragma once

// Checks shared by the dialog tests.

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

// The texts of the labels, check boxes and buttons that do not fit their controls in the
// program's face; a button keeps a few pixels of its frame free on each side.
inline QStringList clippedTexts(const QWidget &dialog)
{
    QStringList clipped;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (!label->text().isEmpty() && label->width() < label->sizeHint().width())
            clipped << label->text();
    for (const QCheckBox *box : dialog.findChildren<QCheckBox *>())
        if (box->width() < box->sizeHint().width())
            clipped << box->text();
    for (const QPushButton *button : dialog.findChildren<QPushButton *>())
        if (!button->text().isEmpty() && button->width() < button->fontMetrics().horizontalAdvance(button->text()) + 8)
            clipped << button->text();
    return clipped;
}
