#pragma once

#include <QByteArray>
#include <QString>

// Code page 932 (Microsoft's Shift-JIS), the encoding of event files without
// a byte-order mark and the measure of every fixed-width column. A character
// the code page cannot hold is written as "?" and is one byte wide.
namespace Cp932 {

// The codec's name for QStringDecoder and QStringEncoder.
inline constexpr char CodecName[] = "windows-31j";

QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);

// Bytes one character takes: 1 for ASCII, half-width katakana and anything
// the code page cannot hold (it becomes "?"), 2 for the rest.
int charByteLength(char32_t codePoint);
int byteLength(const QString& text);

bool canEncode(char32_t codePoint);

} // namespace Cp932
