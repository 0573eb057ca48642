#pragma once

// Vector pictures made by a careless or hostile hand, as bytes: what each should be refused
// for, and the compression that turns a small file into a large one.

#include <QByteArray>
#include <QString>

#include <zlib.h>

namespace hostile {

// data in gzip form, as .svgz files are.
inline QByteArray gzip(const QByteArray &data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

inline QByteArray svg(const QByteArray &body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">" +
           body + "</svg>";
}

// A good picture: a red square.
inline QByteArray redSquare()
{
    return svg("<rect x=\"0\" y=\"0\" width=\"32\" height=\"32\" fill=\"#ff0000\"/>");
}

// A picture that points at a file outside it.
inline QByteArray pointingAt(const QByteArray &target)
{
    return svg("<image width=\"32\" height=\"32\" xlink:href=\"" + target + "\"/>");
}

// count rectangles: more than a picture of its size can hold, when count is large.
inline QByteArray rectangles(int count)
{
    QByteArray body;
    body.reserve(qsizetype(count) * 48);
    for (int i = 0; i < count; ++i)
        body += "<rect x=\"" + QByteArray::number(i % 32) + "\" y=\"1\" width=\"1\" height=\"1\"/>";
    return svg(body);
}

// A compressed picture that inflates to a little more than bytes: a comment of spaces,
// compressed piece by piece, so that a bomb of gigabytes costs no gigabytes to make.
inline QByteArray inflatingTo(qint64 bytes)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray out;
    const auto feed = [&](const QByteArray &in, int flush) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        stream.avail_in = uInt(in.size());
        char buffer[65536];
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\"><!--", Z_NO_FLUSH);
    const QByteArray spaces(1 << 20, ' ');
    for (qint64 left = bytes; left > 0; left -= spaces.size())
        feed(left >= spaces.size() ? spaces : spaces.left(qsizetype(left)), Z_NO_FLUSH);
    feed("--></svg>", Z_FINISH);
    deflateEnd(&stream);
    return out;
}

} // namespace hostile
