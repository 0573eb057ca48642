#pragma once

#include "view/command_context.h"

#include <QDialog>

// Gives a command's dialog its caption and fixed client size, makes it modal over the main
// window and copies the tick of "总在最上(Z)" into its own always-on-top state.
inline void frameDialog(QDialog &dialog, const CommandContext &context, const QString &caption, QSize size)
{
    dialog.setParent(&context.window, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setWindowTitle(caption);
    dialog.setFixedSize(size);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, context.alwaysOnTop && context.alwaysOnTop());
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}
