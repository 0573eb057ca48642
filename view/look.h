#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class QPalette;
struct SkinColours;

// The program's two looks, light and dark, and the colours it paints itself in them. Every
// window follows one look: the desktop's (its palette is light or dark) unless the user picked
// one in the program menu. Widgets take their colours from the application palette, which the
// chosen look sets; what the program draws itself (the skin, lists on canvases, frames, marks)
// takes them from here, so nothing keeps a colour of the other look.
namespace look {

enum class Choice
{
    System, // "跟随系统"
    Light,  // "浅色"
    Dark,   // "深色"
};

// The stored form of a choice ("system", "light", "dark"); anything else reads as System.
QString choiceText(Choice choice);
Choice choiceFromText(const QString &text);

// The colours of one look for what the program draws on its own grounds.
struct Colours
{
    QColor ground;      // lists and pictures boxes of the dialogs
    QColor text;        // their texts
    QColor quietText;   // second lines (a search row's address)
    QColor accentText;  // a row under the pointer (the section order dialog)
    QColor markFill;    // the frame round the marked row or icon
    QColor strongFill;  // the frame round the row being edited
    QColor errorText;   // a refusal shown in a dialog
    QColor swatchFrame; // the frame round colour swatches and little pictures
    QColor hoverTile;   // a picture box under the pointer, and held
    QColor pressTile;
};

bool dark();
const Colours &colours();
const SkinColours &skin();

// The choice made, and the look it gives on this desktop. Sets the application palette (the
// desktop's own where it has the look chosen, otherwise the program's) and the skin's look.
// Emits Notifier::changed when the look changes.
void apply(Choice choice);
Choice choice();

// Text in this colour reads on the ground: the colour itself when their contrast is at least
// 4.5 : 1, otherwise the same hue made lighter on a dark ground or darker on a light one.
QColor readable(const QColor &text, const QColor &ground);
// The contrast ratio of two colours, 1 to 21, as WCAG measures it.
double contrast(const QColor &a, const QColor &b);
// A palette is dark when its window ground is darker than its window text.
bool isDark(const QPalette &palette);

// Tells when the look changed: the user picked another, or the desktop switched between light
// and dark while the program follows it. Watches the application for the desktop's theme and
// palette changes once the first choice has been applied.
class Notifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Notifier)

public:
    static Notifier &instance();

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Notifier() = default;
};

} // namespace look
