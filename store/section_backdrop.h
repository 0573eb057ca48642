#pragma once

#include <QString>

// A section's own ground behind its grid, kept in field 4 (特定背景) of its section file record.
// The field's text is one of:
//   ""                   no ground of its own (the field of a new section)
//   ">c:<colour>"        a plain colour: decimal 0x00BBGGRR as every stored colour
//   ">f:<picture path>"  a picture scaled to cover the grid, its proportions kept
//   ">t:<picture path>"  a picture repeated from the grid's top-left corner
// A "<" in place of ">" keeps the choice but does not show it (the box is unticked). Any
// other text, from an older or foreign file, is kept as it is and shows nothing.
struct SectionBackdrop
{
    enum class Kind { None, Colour, Fill, Tile };
    bool shown = false;
    Kind kind = Kind::None;
    int colour = 0xFFFFFF; // 0x00BBGGRR
    QString picture;

    friend bool operator==(const SectionBackdrop &, const SectionBackdrop &) = default;
};

SectionBackdrop parseSectionBackdrop(const QString &text);
// The field text; empty for Kind::None or a picture kind with no path.
QString sectionBackdropText(const SectionBackdrop &backdrop);
