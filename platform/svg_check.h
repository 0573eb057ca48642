#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Vector pictures (SVG, and SVGZ: the same gzip-compressed) are checked here before Qt's SVG
// support sees a byte of them, since it would follow what the file points at: an <image> or a
// link to another file (a named pipe holds it forever, /etc/shadow is read), an entity that
// grows into gigabytes, a compressed file that inflates into more memory than the machine has.
//
// A picture passes when it is an <svg> document that stands on its own:
//  - no document type declaration (and so no entities) and no style sheet instruction;
//  - every href or xlink:href points inside the file ("#name"), or is a "data:" picture of an
//    <image>; every url(...) in an attribute or a style points inside the file; no @import;
//  - at most kMostSvgElements elements, nested at most kDeepestSvgNesting deep;
//  - compressed input is inflated here, to at most kSvgTextLimit bytes.
// What passes is handed to Qt as plain SVG text.

inline constexpr qint64 kSvgTextLimit = 8 * 1024 * 1024;
inline constexpr int kMostSvgElements = 20000;
inline constexpr int kDeepestSvgNesting = 128;

struct SvgCheck
{
    QByteArray svg;  // the plain SVG text that passed; empty when refused
    QString problem; // why it was refused, in Chinese; empty when it passed
    bool ok() const { return problem.isEmpty(); }
};

// Whether data looks like a vector picture at all (gzip data, or text whose first mark is
// "<"): such bytes never go to Qt's readers unchecked.
bool looksLikeSvg(const QByteArray &data);

SvgCheck checkSvg(const QByteArray &data);

} // namespace platform
