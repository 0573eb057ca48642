#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

// The shared look of the shortcut dialogs: the client size of the shared dialog frame for the
// design's outer size (view/dialog_frame.h), the program's 12-pixel Chinese face, modal over the
// main window and above other windows when the main window is kept on top. Controls are placed
// at fixed rectangles; settleDialogFrame evens the margins once they are.
void prepareDialog(QDialog &dialog, QSize outerSize, bool alwaysOnTop);
QLabel *placeLabel(QWidget &parent, const QString &text, const QRect &at);
// Buttons never act on Enter: only a click or Space runs them.
QPushButton *placeButton(QWidget &parent, const QString &text, const QRect &at);
