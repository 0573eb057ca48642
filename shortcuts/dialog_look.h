#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

// The shared look of the shortcut dialogs: a fixed client size in the window's pixels, the
// program's 12-pixel Chinese face, modal over the main window and above other windows when
// the main window is kept on top. Controls are placed at fixed rectangles.
void prepareDialog(QDialog &dialog, QSize size, bool alwaysOnTop);
QLabel *placeLabel(QWidget &parent, const QString &text, const QRect &at);
// Buttons never act on Enter: only a click or Space runs them.
QPushButton *placeButton(QWidget &parent, const QString &text, const QRect &at);
