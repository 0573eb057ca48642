// The check of vector pictures on any bytes: plain and compressed text, references, entities,
// deep nesting. Nothing may read out of bounds, and what passes must hold no reference to
// anything outside it.
#include "platform/svg_check.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const platform::SvgCheck check = platform::checkSvg(bytes);
    // What passes is checked again as it stands: the check must be stable on its own output.
    if (check.ok() && !platform::checkSvg(check.svg).ok())
        std::abort();
    if (check.svg.size() > platform::kSvgTextLimit)
        std::abort();
    return 0;
}
