#include "platform/svg_check.h"

#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>

namespace platform {

namespace {

bool isGzip(const QByteArray &data)
{
    return data.size() >= 2 && uchar(data[0]) == 0x1f && uchar(data[1]) == 0x8b;
}

// The gzip data inflated, or empty when it is damaged or inflates to more than the limit: the
// output is never let grow past it, whatever the data claims.
QByteArray inflated(const QByteArray &data, bool &tooLarge)
{
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip header, not a bare zlib one.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return {};
    QByteArray out;
    out.resize(qsizetype(
        std::min<qint64>(std::max<qint64>(4 * data.size(), 64 * 1024), kSvgTextLimit + 1)));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    qsizetype have = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        if (have == out.size()) {
            if (have > kSvgTextLimit)
                break;
            out.resize(qsizetype(std::min<qint64>(2 * qint64(have), kSvgTextLimit + 1)));
        }
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + have);
        stream.avail_out = uInt(out.size() - have);
        result = inflate(&stream, Z_NO_FLUSH);
        have = out.size() - qsizetype(stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_out > 0)
            break; // the data ended before its stream did
        if (result == Z_BUF_ERROR)
            result = Z_OK;
    }
    inflateEnd(&stream);
    if (have > kSvgTextLimit) {
        tooLarge = true;
        return {};
    }
    if (result != Z_STREAM_END)
        return {};
    out.truncate(have);
    return out;
}

// A name without its prefix: namespaces are not processed, so that a file that uses
// "xlink:" without declaring it reads as Qt reads it.
QStringView localName(QStringView name)
{
    return name.mid(name.lastIndexOf(u':') + 1);
}

// Whether a reference (an href, or what url(...) holds) stays inside the file.
bool inside(QStringView target)
{
    return target.trimmed().startsWith(u'#');
}

// Whether every url(...) in text points inside the file, and text imports nothing.
bool urlsInside(QStringView text)
{
    if (text.contains(u"@import", Qt::CaseInsensitive))
        return false;
    for (qsizetype at = text.indexOf(u"url(", 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(u"url(", at + 4, Qt::CaseInsensitive)) {
        QStringView target = text.mid(at + 4).trimmed();
        if (target.startsWith(u'\'') || target.startsWith(u'"'))
            target = target.mid(1);
        if (!inside(target))
            return false;
    }
    return true;
}

const QString kOutside = QStringLiteral("图片引用了它以外的文件或地址");
const QString kComplex = QStringLiteral("图片太复杂（元素太多或嵌套太深）");
const QString kDamaged = QStringLiteral("不是完好的 SVG 图片");

} // namespace

bool looksLikeSvg(const QByteArray &data)
{
    if (isGzip(data))
        return true;
    QByteArrayView text(data);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    return text.trimmed().startsWith('<');
}

SvgCheck checkSvg(const QByteArray &data)
{
    SvgCheck check;
    if (isGzip(data)) {
        bool tooLarge = false;
        check.svg = inflated(data, tooLarge);
        if (check.svg.isEmpty()) {
            check.problem = tooLarge ? QStringLiteral("压缩的图片解开后太大") : kDamaged;
            return check;
        }
    } else if (data.size() > kSvgTextLimit) {
        check.problem = QStringLiteral("文件太大");
        return check;
    } else {
        check.svg = data;
    }
    const auto refuse = [&check](const QString &problem) {
        check.svg.clear();
        check.problem = problem;
        return check;
    };

    QXmlStreamReader xml(check.svg);
    xml.setNamespaceProcessing(false);
    int elements = 0, depth = 0;
    bool inStyle = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return refuse(QStringLiteral("图片带有文档类型声明或实体"));
        case QXmlStreamReader::ProcessingInstruction:
            if (xml.processingInstructionTarget().compare(u"xml-stylesheet", Qt::CaseInsensitive) ==
                0)
                return refuse(kOutside);
            break;
        case QXmlStreamReader::StartElement: {
            if (++elements > kMostSvgElements || ++depth > kDeepestSvgNesting)
                return refuse(kComplex);
            const QStringView name = localName(xml.name());
            if (elements == 1 && name != u"svg")
                return refuse(kDamaged);
            const bool image = name == u"image";
            inStyle = name == u"style";
            for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                const QStringView value = attribute.value();
                if (localName(attribute.name()).compare(u"href", Qt::CaseInsensitive) == 0) {
                    const bool picture =
                        image && value.trimmed().startsWith(u"data:", Qt::CaseInsensitive);
                    if (!picture && !inside(value))
                        return refuse(kOutside);
                } else if (!urlsInside(value)) {
                    return refuse(kOutside);
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            inStyle = false;
            break;
        case QXmlStreamReader::Characters:
            // A style sheet may name what it draws with; other text is only drawn.
            if (inStyle && !urlsInside(xml.text()))
                return refuse(kOutside);
            break;
        default:
            break;
        }
    }
    if (xml.hasError() || elements == 0)
        return refuse(kDamaged);
    return check;
}

} // namespace platform
