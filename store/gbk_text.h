#pragma once

#include <QByteArray>
#include <QString>

// The program measures and stores texts in the GBK code page. A character GBK cannot hold is
// kept in its GB18030 form (GB18030 is a superset of GBK), so no text is ever lost or turned
// into '?'.
namespace gbk {

QByteArray encode(QStringView text);
QString decode(QByteArrayView bytes);

// Length in bytes once encoded: ASCII counts one, a Chinese character two.
qsizetype length(QStringView text);

// The longest prefix of text whose encoding fits in maxBytes, never splitting a character.
QString cut(const QString &text, qsizetype maxBytes);

} // namespace gbk
