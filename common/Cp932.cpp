#include "Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <memory>

namespace Cp932 {

namespace {

// For every BMP code unit, how many bytes it takes in code page 932 (0 when it
// cannot be held). Built once by decoding every one- and two-byte sequence,
// which is cheaper and more exact than asking the encoder char by char.
class WidthTable {
public:
    WidthTable()
    {
        m_bytes.fill(0);
        QStringDecoder decoder(CodecName);
        for (int b = 0; b < 0x80; ++b)
            m_bytes[b] = 1;
        for (int b = 0xA1; b <= 0xDF; ++b) {
            QString s = decoder(QByteArray(1, char(b)));
            if (s.size() == 1 && s[0] != QChar::ReplacementCharacter)
                m_bytes[s[0].unicode()] = 1;
        }
        // Each lead byte's pairs are decoded in one go, an LF after each:
        // making a converter, and each call of it, costs more than decoding
        // a pair, and no trail byte is an LF, at which the decoder finds its
        // step again after a pair it could not read.
        QStringDecoder rows(CodecName, QStringDecoder::Flag::Stateless);
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (lead >= 0xA0 && lead <= 0xDF)
                continue;
            QByteArray row;
            for (int trail = 0x40; trail <= 0xFC; ++trail)
                if (trail != 0x7F)
                    row.append(char(lead)).append(char(trail)).append('\n');
            const QString read = rows.decode(row);
            qsizetype at = 0;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F)
                    continue;
                const qsizetype end = read.indexOf(u'\n', at);
                if (end < 0)
                    break;
                if (end - at == 1 && read[at] != QChar::ReplacementCharacter && m_bytes[read[at].unicode()] == 0)
                    m_bytes[read[at].unicode()] = 2;
                at = end + 1;
            }
        }
    }
    int bytes(char32_t cp) const { return cp < 0x10000 ? m_bytes[cp] : 0; }

private:
    std::array<unsigned char, 0x10000> m_bytes;
};

const WidthTable& table()
{
    static const auto t = std::make_unique<WidthTable>();
    return *t;
}

} // namespace

bool canEncode(char32_t codePoint)
{
    return table().bytes(codePoint) != 0;
}

int charByteLength(char32_t codePoint)
{
    int b = table().bytes(codePoint);
    return b == 0 ? 1 : b;
}

int byteLength(const QString& text)
{
    int total = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i; // a character beyond the BMP is never in the code page: one "?"
            total += 1;
            continue;
        }
        total += charByteLength(u);
    }
    return total;
}

QByteArray encode(const QString& text)
{
    QStringEncoder encoder(CodecName);
    const qsizetype n = text.size();
    const char16_t* in = reinterpret_cast<const char16_t*>(text.utf16());
    // Pages of thousands of rows are encoded at every request, and nearly
    // every character of them is in the code page: hand the text over as it
    // is unless some character is not.
    qsizetype i = 0;
    while (i < n && (in[i] < 0x80 || (!QChar::isSurrogate(in[i]) && canEncode(in[i]))))
        ++i;
    if (i == n)
        return encoder(text);

    // Characters the code page cannot hold become "?" before encoding, since
    // the converter would otherwise put its own two-byte substitute there.
    QString clean(n, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(clean.data());
    std::copy(in, in + i, out);
    qsizetype o = i;
    for (; i < n; ++i) {
        const char16_t u = in[i];
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
            ++i;
            out[o++] = u'?';
        } else {
            out[o++] = canEncode(u) ? u : u'?';
        }
    }
    clean.truncate(o);
    return encoder(clean);
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder decoder(CodecName);
    return decoder(bytes);
}

} // namespace Cp932
