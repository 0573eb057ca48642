// The reader of records exports on any bytes: the record count taken before the parse, the JSON
// checked field by field, texts cut to their fields. Nothing is written.
#include "store/records_json.h"

#include <QByteArray>

#include <QtGlobal>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // Small limits, so that the refusals are reached too.
    (void)parseExport(bytes, {.records = 50, .files = 8, .bytes = 64 * 1024});
    return 0;
}
