/*
 * Converts a section's backdrop field text to a SectionBackdrop and back. Index 0 picks shown or
 * hidden, index 1 the kind, index 2 must be a colon, and the rest is the colour number or the
 * picture path. Text that fails any check parses to the default, unshown Kind::None.
 */
#include "store/section_backdrop.h"

SectionBackdrop parseSectionBackdrop(const QString &text)
{
    SectionBackdrop backdrop;
    // The shortest text passing this check is three characters, such as ">c:", whose empty value
    // then fails the kind's own check.
    if (text.size() < 3 || (text[0] != u'>' && text[0] != u'<') || text[2] != u':')
        return backdrop;
    const QString value = text.mid(3);
    switch (text[1].unicode()) {
    case u'c': {
        bool ok = false;
        const int colour = value.toInt(&ok);
        // The value must be a decimal from 0 to 0xFFFFFF (16777215). For example, "<c:255" gives a
        // hidden colour 255, while "<c:-1" or "<c:ff" stay Kind::None.
        if (!ok || colour < 0 || colour > 0xFFFFFF)
            return backdrop;
        backdrop.kind = SectionBackdrop::Kind::Colour;
        backdrop.colour = colour;
        break;
    }
    case u'f':
    case u't':
        if (value.isEmpty())
            return backdrop;
        backdrop.kind = text[1] == u'f' ? SectionBackdrop::Kind::Fill : SectionBackdrop::Kind::Tile;
        backdrop.picture = value;
        break;
    default:
        return backdrop;
    }
    // This is set only after the kind is accepted, so any rejected text keeps shown false.
    backdrop.shown = text[0] == u'>';
    return backdrop;
}

QString sectionBackdropText(const SectionBackdrop &backdrop)
{
    const QChar shown = backdrop.shown ? u'>' : u'<';
    switch (backdrop.kind) {
    case SectionBackdrop::Kind::None:
        return {};
    case SectionBackdrop::Kind::Colour:
        return shown + QStringLiteral("c:") + QString::number(backdrop.colour);
    case SectionBackdrop::Kind::Fill:
    case SectionBackdrop::Kind::Tile:
        if (backdrop.picture.isEmpty())
            return {};
        return shown + (backdrop.kind == SectionBackdrop::Kind::Fill ? QStringLiteral("f:") : QStringLiteral("t:")) +
               backdrop.picture;
    }
    return {};
}
