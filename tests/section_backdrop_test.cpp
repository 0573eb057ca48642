#include "store/section_backdrop.h"

#include <gtest/gtest.h>

using Kind = SectionBackdrop::Kind;

// Field 4 of a section record: what each text means, and that what is stored reads back.
TEST(SectionBackdrop, TextsReadAsTheyAreDocumented)
{
    struct Case
    {
        const char *text;
        SectionBackdrop backdrop;
    };
    const Case cases[] = {
        {"", {}},
        {">c:255", {true, Kind::Colour, 255, {}}},
        {"<c:16777215", {false, Kind::Colour, 0xFFFFFF, {}}},
        {">f:/home/a/海.png", {true, Kind::Fill, 0xFFFFFF, QStringLiteral("/home/a/海.png")}},
        {">t:/p:q.png", {true, Kind::Tile, 0xFFFFFF, "/p:q.png"}},
        // Anything else, from an older file or typed by hand, shows nothing.
        {"真", {}},
        {">c:", {}},
        {">c:-1", {}},
        {">c:16777216", {}},
        {">c:12abc", {}},
        {">f:", {}},
        {">x:1", {}},
        {"c:255", {}},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(parseSectionBackdrop(text), c.backdrop) << c.text;
        if (c.backdrop.kind != Kind::None) {
            EXPECT_EQ(sectionBackdropText(c.backdrop), text) << c.text;
        }
    }
    // Nothing chosen, or a picture without its file, stores the empty text.
    EXPECT_EQ(sectionBackdropText({true, Kind::None, 255, {}}), QString());
    EXPECT_EQ(sectionBackdropText({true, Kind::Fill, 255, {}}), QString());
}
