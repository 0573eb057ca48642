#include "view/look.h"

#include "assets/skin.h"
#include "assets/skin_palette.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QStyle>

#include <cmath>
#include <optional>

namespace look {
namespace {

Choice gChoice = Choice::System;
bool gDark = false;
bool gWatching = false;
// Set while apply() changes the application palette, whose events it handles itself.
bool gApplying = false;
std::optional<Colours> gColours;
bool gRecheckDue = false;

double channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

QColor blend(const QColor &from, const QColor &to, double t)
{
    return QColor::fromRgbF(float(from.redF() * (1 - t) + to.redF() * t),
                            float(from.greenF() * (1 - t) + to.greenF() * t),
                            float(from.blueF() * (1 - t) + to.blueF() * t));
}

// The program's own dark palette, for a desktop whose palette is light when the dark look is
// picked: the skin's slate grounds and light text.
QPalette darkPalette()
{
    const QColor window(0x2a, 0x30, 0x39), base(0x1e, 0x22, 0x28), text(0xe6, 0xeb, 0xf2);
    const QColor button(0x35, 0x3d, 0x48), highlight(0x2f, 0x72, 0xd0), disabled(0x8a, 0x94, 0xa1);
    QPalette p(text, button, button.lighter(140), button.darker(160), button.darker(120), text,
               text, base, window);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x7a, 0xb8, 0xff));
    p.setColor(QPalette::LinkVisited, QColor(0xb0, 0x9c, 0xff));
    p.setColor(QPalette::BrightText, QColor(0xff, 0x8a, 0x80));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, button);
    return p;
}

Colours coloursOf(const QPalette &palette, bool dark)
{
    Colours c;
    c.ground = palette.color(QPalette::Base);
    c.text = readable(palette.color(QPalette::Text), c.ground);
    const QColor highlight = palette.color(QPalette::Highlight);
    c.markFill = dark ? blend(c.ground, highlight, 0.25) : QColor(0xfb, 0xff, 0xff);
    c.strongFill = dark ? blend(c.ground, highlight, 0.4) : QColor(0xe8, 0xfc, 0xff);
    // Readable on the list's ground and on both fills (all three lie on the same side).
    const auto onEveryGround = [&c](const QColor &text) {
        return readable(readable(readable(text, c.ground), c.markFill), c.strongFill);
    };
    c.quietText = onEveryGround(blend(c.ground, c.text, 0.56));
    c.accentText = onEveryGround(QColor(0xb0, 0x00, 0xb0));
    c.errorText = readable(QColor(0xc0, 0x00, 0x00), palette.color(QPalette::Window));
    c.swatchFrame = dark ? QColor(0x9a, 0xa4, 0xb1) : QColor(0x50, 0x50, 0x50);
    c.hoverTile = dark ? QColor(0x2f, 0x4a, 0x35) : QColor(0xcc, 0xf2, 0xcc);
    c.pressTile = dark ? QColor(0x3d, 0x6a, 0x46) : QColor(0x99, 0xdd, 0x99);
    return c;
}

// The colour a half-transparent text shows on its ground.
QColor over(const QColor &text, const QColor &ground)
{
    return blend(ground, QColor(text.red(), text.green(), text.blue()), text.alphaF());
}

// Selected text and the hint in an empty box read at 4.5 : 1 too: where the palette's do not, the
// selection is made darker (or lighter) and the hint stronger. Only those roles are set, so the
// rest still follows the palette underneath.
void mendPalette()
{
    QPalette mended = QApplication::palette();
    bool changed = false;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor selected = mended.color(group, QPalette::HighlightedText);
        const QColor highlight = mended.color(group, QPalette::Highlight);
        if (contrast(selected, highlight) < 4.5) {
            mended.setColor(group, QPalette::Highlight, readable(highlight, selected));
            changed = true;
        }
        const QColor base = mended.color(group, QPalette::Base);
        const QColor hint = over(mended.color(group, QPalette::PlaceholderText), base);
        if (contrast(hint, base) < 4.5) {
            mended.setColor(group, QPalette::PlaceholderText, readable(hint, base));
            changed = true;
        }
    }
    if (changed)
        QApplication::setPalette(mended);
}

// Takes the look the application palette now gives; tells when it changed.
void settle(bool dark)
{
    const bool changed = dark != gDark;
    gDark = dark;
    setSkinLook(dark ? SkinLook::Dark : SkinLook::Light);
    gColours = coloursOf(QApplication::palette(), dark);
    if (changed)
        emit Notifier::instance().changed();
}

} // namespace

QString choiceText(Choice choice)
{
    switch (choice) {
    case Choice::Light:
        return QStringLiteral("light");
    case Choice::Dark:
        return QStringLiteral("dark");
    case Choice::System:
        break;
    }
    return QStringLiteral("system");
}

Choice choiceFromText(const QString &text)
{
    if (text == u"light")
        return Choice::Light;
    if (text == u"dark")
        return Choice::Dark;
    return Choice::System;
}

bool dark()
{
    return gDark;
}

const Colours &colours()
{
    if (!gColours)
        gColours = coloursOf(QApplication::palette(), gDark);
    return *gColours;
}

const SkinColours &skin()
{
    return gDark ? kDarkSkin : kLightSkin;
}

Choice choice()
{
    return gChoice;
}

void apply(Choice choice)
{
    gChoice = choice;
    if (!gWatching && qApp) {
        qApp->installEventFilter(&Notifier::instance());
        gWatching = true;
    }
    gApplying = true;
    // The desktop's own palette first: where it already has the look wanted it stays.
    QApplication::setPalette(QPalette());
    const bool desktopDark = isDark(QApplication::palette());
    const bool wanted = choice == Choice::System ? desktopDark : choice == Choice::Dark;
    if (wanted != desktopDark)
        QApplication::setPalette(wanted ? darkPalette() : QApplication::style()->standardPalette());
    mendPalette();
    gApplying = false;
    settle(wanted);
}

QColor readable(const QColor &text, const QColor &ground)
{
    if (contrast(text, ground) >= 4.5)
        return text;
    const QColor towards = luminance(ground) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 1; step <= 20; ++step) {
        const QColor c = blend(text, towards, step / 20.0);
        if (contrast(c, ground) >= 4.5)
            return c;
    }
    return towards;
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isDark(const QPalette &palette)
{
    return luminance(palette.color(QPalette::Window)) <
           luminance(palette.color(QPalette::WindowText));
}

Notifier &Notifier::instance()
{
    static Notifier notifier;
    return notifier;
}

bool Notifier::eventFilter(QObject *watched, QEvent *event)
{
    // The desktop switched its theme: Qt gives the application the desktop's new palette where
    // its platform theme knows it (Qt 6.4's GTK theme only reports the switch).
    if (watched == qApp && !gApplying &&
        (event->type() == QEvent::ApplicationPaletteChange ||
         event->type() == QEvent::ThemeChange)) {
        // Looked at once the palette's change is done: applying sets the palette again.
        if (!gRecheckDue) {
            gRecheckDue = true;
            QMetaObject::invokeMethod(
                this,
                [] {
                    gRecheckDue = false;
                    if (gChoice != Choice::System) {
                        // A look picked stays: taken again when the palette left it.
                        if (isDark(QApplication::palette()) != gDark)
                            apply(gChoice);
                        return;
                    }
                    gApplying = true;
                    mendPalette();
                    gApplying = false;
                    settle(isDark(QApplication::palette()));
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace look
