#pragma once

#include "ListEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <optional>

// How the bytes of a list's line read in each encoding, as the judgement of
// the list's encoding and its readings' texts take them alike.
namespace ListEncoding {

inline constexpr char Utf8Mark[] = "\xEF\xBB\xBF";

// Whether the bytes are UTF-8 as a program writes it: no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool isUtf8(QByteArrayView bytes);
// Whether a piece of the bytes between line-end bytes (CR, LF) is UTF-8
// beyond ASCII. A line of the list is UTF-8 only where each piece of it is:
// no character of UTF-8 spans a CR.
bool anyUtf8Piece(const QByteArray& bytes);
bool isAscii(const QByteArray& bytes);

// The bytes read as code page 932 text, if they are, as the list reader
// reads them: every byte part of a defined character (the decoder flags the
// codes the code page leaves unassigned) or of the user-defined area
// (F040-F9FC, the characters old registration systems added; none where
// userArea is false), no C1 control or byte the decoder puts in the private
// area of its own; a lead byte the file was cut after (the last of a list's
// last line) is let go, as the reader lets it go. The decoder is made when
// there is none, and let go after a fault, which it keeps telling through
// every later text.
std::optional<QString> cp932Text(std::optional<QStringDecoder>& decoder, const QByteArray& bytes, bool endsFile = false,
                                 bool userArea = true);
// The bytes read as UTF-8, if they are, without the mark an export begins
// with.
std::optional<QString> utf8Text(const QByteArray& bytes);

// The line (from 1) both ways, a reading the bytes lack null.
TwoReadings readBothWays(const QByteArray& line, qsizetype number, bool endsFile);

} // namespace ListEncoding
