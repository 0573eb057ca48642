#pragma once

#include <QByteArray>
#include <QString>

// The program measures and stores texts in the GBK code page. A character GBK cannot hold is
// kept in its GB18030 form (GB18030 is a superset of GBK), so no text is ever lost or turned
// into '?'.
namespace gbk {

QByteArray encode(QStringView text);
// Appends the encoded text to out, as encode() makes it, without a buffer of its own.
void appendEncoded(QByteArray &out, QStringView text);
QString decode(QByteArrayView bytes);

// Length in bytes once encoded: ASCII counts one, a Chinese character two.
qsizetype length(QStringView text);

// Whether the encoded text bytes hold the encoded needle starting on a character of their own,
// so that a needle never matches across the halves of two characters. Reads lead bytes as
// GB18030 does: below 0x80 one byte, a digit after the lead a four-byte character, else two.
// An empty needle is in every text.
bool containsText(QByteArrayView bytes, QByteArrayView needle);
// The longest prefix of text whose encoding fits in maxBytes, never splitting a character.
QString cut(const QString &text, qsizetype maxBytes);

} // namespace gbk
