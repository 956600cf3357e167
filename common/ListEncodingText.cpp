#include "ListEncodingText_p.h"

#include "Cp932.h"
#include "TextLineEnds.h"

#include <QStringList>

#include <algorithm>

namespace ListEncoding {

namespace {

// The last code the user-defined area of code page 932 is read as (from
// U+E000).
constexpr char16_t UserAreaLast = 0xE757;

bool isCp932Lead(uchar b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Whether the bytes end in a lead byte without its second byte, counted
// from their start as the code page is read.
bool endsInLoneLead(const QByteArray& bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() - 1)
        i += isCp932Lead(uchar(bytes[i])) ? 2 : 1;
    return i == bytes.size() - 1 && isCp932Lead(uchar(bytes.back()));
}

// The line as the list reader reads it (CbasGeneral::TextLines): the code
// page's decoder, with its mark for what it cannot make out, a lead byte
// the file was cut after let go.
QString readersText(const QByteArray& line)
{
    QStringDecoder decoder(Cp932::CodecName);
    return decoder.decode(line);
}

} // namespace

bool isUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const uchar lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t c = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > size)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

bool anyUtf8Piece(const QByteArray& bytes)
{
    const char* const end = bytes.constData() + bytes.size();
    for (const char* p = bytes.constData(); p < end;) {
        const char* q = p;
        bool beyond = false;
        while (q < end && *q != '\r' && *q != '\n') {
            beyond = beyond || uchar(*q) >= 0x80;
            ++q;
        }
        if (beyond && isUtf8(QByteArrayView(p, q - p)))
            return true;
        p = q + 1;
    }
    return false;
}

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char b) { return uchar(b) < 0x80; });
}

std::optional<QString> cp932Text(std::optional<QStringDecoder>& decoder, const QByteArray& bytes, bool endsFile,
                                 bool userArea)
{
    if (!decoder)
        decoder.emplace(Cp932::CodecName, QStringDecoder::Flag::Stateless);
    decoder->resetState();
    const bool cut = endsFile && endsInLoneLead(bytes);
    QString text = decoder->decode(cut ? QByteArrayView(bytes).chopped(1) : QByteArrayView(bytes));
    if (decoder->hasError()) {
        decoder.reset();
        return std::nullopt;
    }
    for (const QChar c : std::as_const(text))
        if ((c.unicode() >= 0x80 && c.unicode() <= 0xA0)
            || (c.unicode() >= (userArea ? UserAreaLast + 1 : 0xE000) && c.unicode() <= 0xF8FF))
            return std::nullopt;
    return text;
}

std::optional<QString> utf8Text(const QByteArray& bytes)
{
    if (!isUtf8(bytes))
        return std::nullopt;
    return QString::fromUtf8(bytes.startsWith(Utf8Mark) ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes));
}

TwoReadings readBothWays(const QByteArray& line, qsizetype number, bool endsFile)
{
    std::optional<QStringDecoder> decoder;
    return {number, utf8Text(line).value_or(QString()), cp932Text(decoder, line, endsFile).value_or(QString())};
}

QList<QByteArray> Lines(const QByteArray& bytes)
{
    // Line ends and commas are ASCII in both encodings, never part of a
    // character: the bytes as Latin-1 are cut where the reader cuts the
    // decoded text, into its rows.
    const QString text = QString::fromLatin1(bytes);
    QList<QByteArray> lines;
    for (const QString& line : TextLineEnds::rows(TextLineEnds::of(text).split(text)))
        lines << line.toLatin1();
    return lines;
}

std::optional<QString> Text(const QByteArray& bytes, const Reading& reading)
{
    const QList<QByteArray> lines = Lines(bytes);
    QStringList read;
    std::optional<QStringDecoder> decoder;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray& line = lines[n];
        const bool last = n + 1 == lines.size();
        std::optional<QString> text;
        if (isAscii(line))
            text = QString::fromLatin1(line);
        else if (reading.takesAsUtf8(n + 1))
            text = utf8Text(line);
        else
            text = cp932Text(decoder, line, last);
        // A line of code page 932 that does not read, and one that reads in
        // neither encoding, are taken as the list reader takes every list
        // it reads: by the code page's decoder, a character it cannot make
        // out as its mark of one. Only a UTF-8 reading of a line that reads
        // as code page 932 alone is no reading of it.
        if (!text && reading.takesAsUtf8(n + 1) && cp932Text(decoder, line, last))
            return std::nullopt;
        read << text.value_or(readersText(line));
    }
    // Lines end as this system writes them.
    return read.join(QStringLiteral("\r\n"));
}

} // namespace ListEncoding
