#pragma once

#include "view/command_context.h"

#include <QDialog>

// The one frame every dialog of the program shares.
//
// The dialogs were drawn as windows with a classic frame (a 3-pixel border and a 22-pixel
// caption): the size a design gives is that outer size, and the client area left for the
// controls is kClassicFrame smaller. The window manager adds its own frame around that.

inline constexpr QSize kClassicFrame(6, 25);
// The least room between two buttons side by side, and round the controls.
inline constexpr int kButtonGap = 6;
inline constexpr int kLeastMargin = 4;
// The least room between a button and the dialog's edges.
inline constexpr int kButtonMargin = 8;

// The client size of a dialog drawn at outerSize.
inline QSize dialogClientSize(QSize outerSize)
{
    return outerSize - kClassicFrame;
}

// A fixed-size dialog's frame: a caption and a close box, no minimise, maximise or help button;
// kept above other windows when onTop.
void closeBoxOnly(QWidget &dialog, bool onTop);

// Gives a command's dialog its caption and its client size for outerSize, makes it modal over
// the main window and copies the tick of "总在最上(Z)" into its own always-on-top state.
void frameDialog(QDialog &dialog, const CommandContext &context, const QString &caption, QSize outerSize);

// Run once the controls are placed, and again when controls are shown or hidden: buttons side
// by side closer than kButtonGap move apart (the later one moves right), and
// the client area is fitted to the controls so that the margin right of them equals the one
// left of them and the margin below them equals it too (at least kLeastMargin), and buttons
// keep kButtonMargin from every edge. The dialog keeps that size.
void settleDialogFrame(QDialog &dialog);
// Only the first half: for a dialog whose size changes with what it shows.
void spreadDialogButtons(QDialog &dialog);
