#pragma once

#include "view/command_context.h"

#include <QDialog>

// Gives a command's dialog its caption and fixed size, makes it modal over the main window and
// copies the tick of "总在最上(Z)" into its own always-on-top state. outerSize is the size of the
// window with a classic frame (a 3-pixel border and a 22-pixel caption), as the dialogs were
// drawn; the window manager adds its own frame around the client area that remains.
inline void frameDialog(QDialog &dialog, const CommandContext &context, const QString &caption, QSize outerSize)
{
    const QSize size = outerSize - QSize(6, 25);
    dialog.setParent(&context.window, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setWindowTitle(caption);
    dialog.setFixedSize(size);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, context.alwaysOnTop && context.alwaysOnTop());
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}
