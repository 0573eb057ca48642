#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Text in the GB18030 code page (a superset of GBK that holds every character) and back,
// through the system's own converter. Bytes that are not valid GB18030 decode to U+FFFD.
QByteArray toGb18030(QStringView text);
QString fromGb18030(QByteArrayView bytes);

} // namespace platform
