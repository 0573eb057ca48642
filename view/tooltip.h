#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QFont;
class QWidget;

// The window's tooltips: wrapped at about kTooltipWidth pixels and laid beside what they tell
// about, so they never cover it; never shown while a mouse button is held.

inline constexpr int kTooltipWidth = 300;

enum class TooltipPlace
{
    Below,  // under the area, its left edges aligned
    Beside, // right of the area, its top edges aligned
};

// The lines the text is shown in: broken at spaces where it can, anywhere within a word or a
// run of Chinese where it must, none wider than width; the text's own line breaks kept.
QStringList wrapTooltipLines(const QString &text, const QFont &font, int width = kTooltipWidth);

// Shows text as owner's tooltip next to area (owner's coordinates). Returns false, showing
// nothing, while a mouse button is held or when the text is empty.
bool showTooltip(QWidget &owner, const QRect &area, const QString &text, TooltipPlace place);

// Text for QToolTip that is shown as written, never read as markup, its line breaks kept.
QString plainTooltipText(const QString &text);

// The tooltip's window while one is shown, else nullptr.
QWidget *shownTooltip();
