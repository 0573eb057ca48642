/*
 * Runs checkSvg over a table of pictures built by the hostile helpers, each marked with whether it
 * should pass. For every case the test checks three things: that ok() matches the mark, that the
 * returned svg text is empty exactly when the picture is refused, and that passing text starts
 * with '<' once trimmed. A second test feeds a small gzip bomb that is four times the text limit
 * once inflated. It expects that bomb to be refused with one particular problem message, while
 * looksLikeSvg still accepts it, so recognising a picture and checking it are separate steps.
 */
#include "platform/svg_check.h"

#include "hostile_pictures.h"

#include <gtest/gtest.h>

using platform::checkSvg;

namespace {

// One row of the table: the label printed when an expectation fails, the raw file bytes as read
// from disk, and whether checkSvg should accept them.
struct Case
{
    const char *name;
    QByteArray bytes;
    bool passes;
};

} // namespace

// Pictures that stand on their own pass; anything that reaches outside the file, declares
// entities, or grows too large or complex is refused with a reason.
TEST(SvgCheck, RefusesWhatReachesOutsideOrGrowsTooLarge)
{
    using namespace hostile;
    // The element-count rows sit one below and one above kMostSvgElements, so they bracket that
    // limit. Damaged compression is the first 20 bytes of a valid gzip stream, and the last two
    // rows are not SVG at all.
    const Case cases[] = {
        {"a plain picture", redSquare(), true},
        {"the same compressed", gzip(redSquare()), true},
        {"a picture of its own bytes", pointingAt("data:image/png;base64,iVBORw0KGgo="), true},
        {"a use of its own part",
         svg("<defs><rect id=\"r\" width=\"2\" height=\"2\"/></defs><use xlink:href=\"#r\"/>"),
         true},
        {"a gradient of its own",
         svg("<rect width=\"2\" height=\"2\" fill=\"url(#g)\" style=\"fill: url( '#g' )\"/>"),
         true},
        {"xlink without its declaration",
         "<svg xmlns=\"http://www.w3.org/2000/svg\"><use xlink:href=\"#a\"/></svg>", true},
        {"as many elements as allowed", rectangles(platform::kMostSvgElements - 1), true},
        {"an image of a named pipe", pointingAt("/tmp/pipe"), false},
        {"an image of /etc/shadow", pointingAt("file:///etc/shadow"), false},
        {"an image on the web", pointingAt("http://example.org/a.png"), false},
        {"an image by a relative name", pointingAt("picture.png"), false},
        {"an image in SVG 2 form", svg("<image href=\"/etc/passwd\"/>"), false},
        {"a use of another file", svg("<use xlink:href=\"other.svg#a\"/>"), false},
        {"a data: use", svg("<use xlink:href=\"data:image/svg+xml,&lt;svg/&gt;\"/>"), false},
        {"a fill from another file", svg("<rect fill=\"url(other.svg#g)\"/>"), false},
        {"a style sheet import", svg("<style>@import url(/etc/x.css);</style>"), false},
        {"a style sheet url", svg("<style>rect { fill: url(/dev/zero) }</style>"), false},
        {"a style sheet instruction", "<?xml-stylesheet href=\"/etc/x.css\"?>" + redSquare(),
         false},
        {"a document type",
         "<!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>" +
             svg("<text>&b;</text>"),
         false},
        {"an external entity", "<!DOCTYPE svg SYSTEM \"/dev/zero\">" + redSquare(), false},
        {"an undeclared entity", svg("<text>&lol;</text>"), false},
        {"too many elements", rectangles(platform::kMostSvgElements + 1), false},
        {"nested too deep",
         svg(QByteArray("<g>").repeated(platform::kDeepestSvgNesting) +
             QByteArray("</g>").repeated(platform::kDeepestSvgNesting)),
         false},
        {"inflating past the limit", inflatingTo(platform::kSvgTextLimit), false},
        {"damaged compression", gzip(redSquare()).left(20), false},
        {"not a picture", "<html><body/></html>", false},
        {"no XML", "<svg", false},
    };
    // The problem text is printed next to the label so a wrong verdict shows the reason checkSvg
    // gave.
    for (const Case &c : cases) {
        const platform::SvgCheck check = checkSvg(c.bytes);
        EXPECT_EQ(check.ok(), c.passes) << c.name << ": " << check.problem.toStdString();
        // What passes is plain text for Qt; what is refused leaves nothing to draw.
        EXPECT_EQ(check.svg.isEmpty(), !c.passes) << c.name;
        if (c.passes) {
            // Output that passes must be inflated text even when the input was gzip, which is why
            // the compressed red square is expected to start with '<' as well.
            EXPECT_TRUE(check.svg.trimmed().startsWith('<')) << c.name;
        }
    }
}

// The limit holds against a bomb whatever it claims: a tiny file that would inflate a
// thousandfold past the limit is refused after inflating no more than the limit.
TEST(SvgCheck, ACompressionBombIsRefusedAtTheLimit)
{
    // Asking for four times the limit means refusal can only come from stopping at the limit,
    // never from the size claimed inside the file.
    const QByteArray bomb = hostile::inflatingTo(4 * platform::kSvgTextLimit);
    // Keeps the bomb small on disk, so a size check on the input bytes alone could not catch it.
    EXPECT_LT(bomb.size(), 64 * 1024);
    const platform::SvgCheck check = checkSvg(bomb);
    EXPECT_FALSE(check.ok());
    EXPECT_EQ(check.problem, QStringLiteral("压缩的图片解开后太大"));
    // The bomb is still recognised as an SVG, so it reaches checkSvg rather than being turned away
    // earlier.
    EXPECT_TRUE(platform::looksLikeSvg(bomb));
}
