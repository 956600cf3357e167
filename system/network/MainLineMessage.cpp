#include "MainLineMessage.h"

#include "clsNetwork.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace MainLine {

namespace {

// Code units, not QStringConverter: a decoder would swallow a leading U+FEFF
// and replace unpaired surrogates, and the line must pass text unchanged.
QByteArray toUtf16Le(const QString& text)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
#else
    QByteArray bytes;
    bytes.resize(text.size() * 2);
    char* out = bytes.data();
    for (QChar c : text) {
        *out++ = char(c.unicode() & 0xFF);
        *out++ = char(c.unicode() >> 8);
    }
    return bytes;
#endif
}

QString fromUtf16Le(const char* data, qsizetype byteCount)
{
    QString text(byteCount / 2, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(data, byteCount / 2, text.data());
    return text;
}

QString trimBlanks(const QString& text)
{
    return CbasGeneral::Trim(text);
}

const QString PasswordMask = QStringLiteral("********");

} // namespace

QString buildMessage(const QString& command, const QString& body)
{
    return command + u':' + body;
}

QString frameText(QString expression)
{
    // One terminator ends a frame: a text that has it already goes as it is,
    // so a join message of tens of megabytes is not copied again here.
    if (!expression.endsWith(Terminator))
        expression += Terminator;
    return expression;
}

QByteArray encodeFrame(const QString& expression)
{
    return toUtf16Le(frameText(expression));
}

QString clientOutgoingText(qint32 target, const QString& expression)
{
    const QString framed = frameText(expression);
    if (target == ServerIndex || target == 0)
        return framed;
    return buildMessage(Command::SendData, QString::number(target) + ListSeparator + framed);
}

ServerTarget classifyServerTarget(qint32 target)
{
    if (target == ServerIndex)
        return ServerTarget::Self;
    if (target >= 1 && target <= SlotTableSize)
        return ServerTarget::Slot;
    if (target > SlotTableSize)
        return ServerTarget::Mask;
    return ServerTarget::Nothing;
}

bool isLineCommand(const QString& command)
{
    namespace C = Command;
    static const QLatin1String words[] = {
        C::Connect, C::RequestInitDataSize, C::InitDataSize, C::ClientType, C::WrongPassword, C::MachineNum,
        C::Network, C::ClassData, C::ControlData, C::StartList, C::SpareData, C::OptionData, C::OpenData,
        C::ChangeData, C::InitDataFinish, C::ConnectingProcessFinished, C::NewClientConnecting,
        C::NewClientConnected, C::ClientDisconnected, C::Message, C::OperationLog, C::PrintResult, C::SyncClock,
        C::ChangeRefreshType, C::Refresh, C::ReConnect, C::RequestData, C::RequestAnswer, C::SendData,
        C::ReleaseHandle, C::UnlockID, C::UnlockGoalNum, C::ChangeRefused, C::LoginWait, C::ServerFull,
    };
    for (const QLatin1String& word : words)
        if (command == word)
            return true;
    return false;
}

bool isRelayable(const QString& command)
{
    return command == Command::RequestData || command == Command::RequestAnswer || command == Command::Message
           || !isLineCommand(command);
}

std::optional<Message> parsePiece(const QString& piece)
{
    const QString text = trimBlanks(piece);
    const qsizetype colon = text.indexOf(u':');
    if (text.isEmpty() || colon < 0)
        return std::nullopt;
    return Message{text.left(colon), text.mid(colon + 1)};
}

QList<Message> splitBatch(const QString& text)
{
    QList<Message> messages;
    for (const QString& piece : text.split(Terminator))
        if (auto message = parsePiece(piece))
            messages.append(std::move(*message));
    return messages;
}

bool ReceiveBuffer::append(const QByteArray& bytes)
{
    m_bytes.append(bytes);
    return scanAdded();
}

void ReceiveBuffer::expect(qsizetype bytes)
{
    m_expected = std::clamp<qsizetype>(bytes, 0, m_limit);
}

bool ReceiveBuffer::readFrom(QIODevice& device)
{
    const qint64 waiting = device.bytesAvailable();
    if (waiting > 0) {
        if (m_expected > 0 && m_bytes.capacity() < m_expected)
            m_bytes.reserve(m_expected + KeptCapacity);
        const qsizetype held = m_bytes.size();
        m_bytes.resize(held + qsizetype(waiting));
        const qint64 read = device.read(m_bytes.data() + held, waiting);
        m_bytes.resize(held + qsizetype(std::max<qint64>(read, 0)));
    }
    return scanAdded();
}

bool ReceiveBuffer::scanAdded()
{
    // Code units start at even offsets: the buffer always begins at one,
    // since only whole messages (an even number of bytes) are ever taken.
    const qsizetype whole = m_bytes.size() & ~qsizetype(1);
    const char* p = m_bytes.constData();
    for (qsizetype i = m_scanned; i < whole; i += 2)
        if (p[i] == '|' && p[i + 1] == '\0')
            m_batchEnd = i + 2;
    m_scanned = whole;
    if (m_bytes.size() - m_batchEnd > m_limit) {
        clear();
        return false;
    }
    return true;
}

QList<Message> ReceiveBuffer::takeBatch()
{
    if (m_batchEnd == 0)
        return {};
    // Each message is decoded once, straight from the bytes into its own
    // command and body: a journal of megabytes is not copied again as a
    // whole text, as pieces and as trimmed pieces on its way.
    QList<Message> messages;
    const char* p = m_bytes.constData();
    const auto unitAt = [p](qsizetype i) { return char16_t(uchar(p[2 * i]) | (uchar(p[2 * i + 1]) << 8)); };
    const qsizetype units = m_batchEnd / 2;
    qsizetype begin = 0;
    for (qsizetype end = 0; end < units; ++end) {
        if (unitAt(end) != u'|')
            continue;
        qsizetype b = begin;
        qsizetype e = end;
        begin = end + 1;
        while (b < e && unitAt(b) == u' ')
            ++b;
        while (e > b && unitAt(e - 1) == u' ')
            --e;
        qsizetype colon = b;
        while (colon < e && unitAt(colon) != u':')
            ++colon;
        if (colon == e)
            continue;
        messages.append({fromUtf16Le(p + 2 * b, 2 * (colon - b)), fromUtf16Le(p + 2 * (colon + 1), 2 * (e - colon - 1))});
    }
    if (m_batchEnd >= m_expected / 2)
        m_expected = 0;
    m_bytes.remove(0, m_batchEnd);
    m_scanned -= m_batchEnd;
    m_batchEnd = 0;
    // The room a join's journal took is not kept for the small messages
    // that follow it. Taking from the front leaves that room before the
    // bytes, which squeeze() keeps: what is left moves to a block of its own.
    if (m_expected == 0 && capacity() > KeptCapacity && m_bytes.size() < KeptCapacity / 2)
        m_bytes = QByteArray(m_bytes.constData(), m_bytes.size());
    return messages;
}

void ReceiveBuffer::clear()
{
    m_expected = 0;
    m_bytes.clear();
    m_scanned = 0;
    m_batchEnd = 0;
}

qint32 readNumber(const QString& field)
{
    return NumberText::leadingWholeNumber(field);
}

QString declaredText(const QString& text)
{
    return CbasGeneral::CleanFieldValue(CbasGeneral::Trim(text));
}

ClientTypeBody parseClientType(const QString& body)
{
    const QStringList fields = body.split(FieldSeparator);
    return {readNumber(fields.value(0)), declaredText(fields.value(1)), declaredText(fields.value(2)),
            declaredText(fields.value(3)), fields.value(4)};
}

IndexedView splitIndexedView(QStringView body)
{
    IndexedView result;
    const qsizetype at = body.indexOf(ListSeparator);
    result.hasSeparator = at >= 0;
    result.index = readNumber((result.hasSeparator ? body.left(at) : body).toString());
    if (result.hasSeparator)
        result.rest = body.mid(at + 1);
    return result;
}

QStringList splitList(QStringView text)
{
    QStringList items;
    items.reserve(text.count(ListSeparator) + 1);
    qsizetype begin = 0;
    for (qsizetype at = text.indexOf(ListSeparator); at >= 0; at = text.indexOf(ListSeparator, begin)) {
        items.append(text.sliced(begin, at - begin).toString());
        begin = at + 1;
    }
    items.append(text.sliced(begin).toString());
    return items;
}

IndexedBody splitIndexedBody(const QString& body)
{
    IndexedBody result;
    const qsizetype at = body.indexOf(ListSeparator);
    result.hasSeparator = at >= 0;
    result.index = readNumber(result.hasSeparator ? body.left(at) : body);
    if (result.hasSeparator)
        result.rest = body.mid(at + 1);
    return result;
}

QString properCase(const QString& text)
{
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (wordStart && c.isLetter())
            c = c.toUpper();
        wordStart = c.isSpace() || c == QChar(0);
    }
    return out;
}

ConnectionValue parseClientConnection(const QString& value)
{
    const QStringList fields = value.split(FieldSeparator);
    return {trimBlanks(fields.value(0)), trimBlanks(fields.value(1))};
}

ConnectionValue parseServerConnection(const QString& value)
{
    const QStringList fields = value.split(FieldSeparator);
    return {trimBlanks(CbasGeneral::RemoveQuotes(fields.value(0))), trimBlanks(fields.value(1))};
}

QString hostValue(const QString& host, const QString& password)
{
    return password.isEmpty() ? host : host + FieldSeparator + password;
}

QString bodyWithoutPassword(const QString& command, const QString& body)
{
    // ClientType: mask, program name, stock type, program type, password.
    // ReConnect: host, password. Everything after the field is cut along with
    // it, as the receiving end does.
    int passwordField = 0;
    if (command == Command::ClientType)
        passwordField = 4;
    else if (command == Command::ReConnect)
        passwordField = 1;
    else
        return body;
    QStringList fields = body.split(FieldSeparator);
    if (fields.size() <= passwordField)
        return body;
    const bool empty = trimBlanks(fields.mid(passwordField).join(FieldSeparator)).isEmpty();
    fields = fields.mid(0, passwordField);
    fields << (empty ? QString() : PasswordMask);
    return fields.join(FieldSeparator);
}

QString withoutPassword(const QString& messageText)
{
    // Only two commands carry a password; every other message, a journal of
    // tens of megabytes among them, is shown as it is without a copy.
    const qsizetype firstColon = messageText.indexOf(u':');
    if (firstColon < 0)
        return messageText;
    const QString command = trimBlanks(messageText.left(firstColon));
    if (command != Command::ClientType && command != Command::ReConnect)
        return messageText;
    QString text = messageText;
    const bool terminated = text.endsWith(Terminator);
    if (terminated)
        text.chop(1);
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return messageText;
    const QString lead = text.left(colon);
    const QString body = text.mid(colon + 1);
    const QString cleaned = bodyWithoutPassword(command, body);
    if (cleaned == body)
        return messageText;
    return lead + u':' + cleaned + (terminated ? QString(Terminator) : QString());
}

QString formatClientEntry(const ClientTableEntry& entry)
{
    return QStringList{QString::number(entry.index), entry.name, entry.address, entry.programName,
                       QString::number(entry.dataType), entry.programType}
        .join(FieldSeparator);
}

QString formatServerEntry(const ClientTableEntry& entry)
{
    return QStringList{QString::number(entry.index), entry.name, entry.address, entry.programName,
                       QString::number(entry.dataType)}
        .join(FieldSeparator);
}

QString goneClientEntry(qint32 index)
{
    return QString::number(index) + QStringLiteral(",,,,,");
}

std::optional<ClientTableEntry> parseClientEntry(const QString& item)
{
    if (item.isEmpty())
        return std::nullopt;
    const QStringList fields = item.split(FieldSeparator);
    qint32 index = readNumber(fields.value(0));
    if (index == ServerIndex)
        index = 0;
    if (index < 0 || index > SlotTableSize)
        return std::nullopt;
    ClientTableEntry entry;
    entry.index = index;
    entry.name = fields.value(1);
    entry.address = fields.value(2);
    entry.programName = fields.value(3);
    entry.dataType = readNumber(fields.value(4));
    entry.programType = fields.value(5);
    return entry;
}

void applyRefreshTypeRecord(clsNetwork* network, const QString& refreshType)
{
    if (network && network->IsNetworkServer())
        network->SendData(ServerIndex, QString(Command::ChangeRefreshType) + u':' + refreshType);
}

} // namespace MainLine
