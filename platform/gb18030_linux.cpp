#include "platform/gb18030.h"

#include <iconv.h>

#include <cerrno>

namespace platform {

namespace {
// glibc's converter is small next to a general converter library; each thread keeps one per
// direction. Every call converts a whole text, so the state is reset first.
class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != iconv_t(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts all of in; an input sequence that cannot be converted is replaced by
    // `replacement` and skipped by `skip` bytes.
    QByteArray convert(QByteArrayView in, QByteArrayView replacement, int skip)
    {
        QByteArray out;
        if (m_cd == iconv_t(-1))
            return out;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        out.resize(in.size() * 2 + 16);
        char *src = const_cast<char *>(in.data());
        size_t srcLeft = size_t(in.size());
        char *dst = out.data();
        size_t dstLeft = size_t(out.size());
        while (srcLeft > 0) {
            if (iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1))
                break;
            const qsizetype used = dst - out.data();
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
            } else { // EILSEQ or EINVAL: a sequence this converter cannot take
                out.resize(used);
                out.append(replacement);
                out.resize(out.size() + qsizetype(srcLeft) * 2 + 16);
                const size_t step = std::min<size_t>(size_t(skip), srcLeft);
                src += step;
                srcLeft -= step;
                dst = out.data() + used + replacement.size();
                dstLeft = size_t(out.size()) - size_t(used + replacement.size());
                continue;
            }
            dst = out.data() + used;
            dstLeft = size_t(out.size() - used);
        }
        out.resize(dst - out.data());
        return out;
    }

private:
    iconv_t m_cd;
};
} // namespace

QByteArray toGb18030(QStringView text)
{
    thread_local Converter encoder("GB18030", "UTF-8");
    // Every valid UTF-8 sequence has a GB18030 form; only broken UTF-16 (a lone surrogate)
    // can fail, and it becomes '?'.
    return encoder.convert(text.toUtf8(), "?", 1);
}

QString fromGb18030(QByteArrayView bytes)
{
    thread_local Converter decoder("UTF-8", "GB18030");
    return QString::fromUtf8(decoder.convert(bytes, "\xEF\xBF\xBD", 1));
}

} // namespace platform
