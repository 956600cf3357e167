/*
 * Carries the refusal of a change from the journal's failure to the operator's screen. message()
 * turns a failed append into the body, parse() reads that body back into a Refusal, and
 * operatorText() words it. ChangeSenders keeps a queue of changes passed on and finds the sender
 * of a refused one by its first record. Both sides of that comparison go through namedRecord(), so
 * the key is the shortened, one-line form and not the raw record.
 */
#include "ChangeRefusal.h"

#include "MainLineMessage.h"
#include "basFileControl.h"

#include <common/CbasGeneral.h>

#include <algorithm>

namespace ChangeRefusal {

namespace {

// These words travel in the body: message() writes them and parse() compares against them, so both
// ends must agree on the spelling.
const QString NotWrittenWord = QStringLiteral("NotWritten");
const QString TooLongWord = QStringLiteral("TooLong");
const QString BadCharacterWord = QStringLiteral("BadCharacter");

// The last line of the journal's report says what the system said.
QString systemWord(const QString& error)
{
    const QStringList lines = error.split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : CbasGeneral::Trim(lines.last());
}

} // namespace

QString namedRecord(const QString& record)
{
    QString line = CbasGeneral::QuoteRecord(record);
    // A record may be refused for the very line break it holds; control characters become spaces
    // so that the name stays on one line.
    for (QChar& c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    return line;
}

namespace {

// The first record of a change that is not blank, as a refusal names it.
QString firstRecordOf(const QString& records)
{
    // Blank pieces are passed over as in message(), so the key matches the first record a refusal
    // lists.
    for (const QString& piece : records.split(MainLine::ListSeparator)) {
        const QString record = CbasGeneral::Trim(piece);
        if (!record.isEmpty())
            return namedRecord(record);
    }
    return QString();
}

} // namespace

QString message(qint32 index, const QString& records, const basFileControl::ChangeAppend& result)
{
    QStringList kept;
    for (const QString& piece : records.split(MainLine::ListSeparator)) {
        const QString record = CbasGeneral::Trim(piece);
        if (!record.isEmpty())
            kept << record;
    }
    QString word = NotWrittenWord;
    QString detail = systemWord(result.error());
    using Fault = basFileControl::ChangeAppend::Fault;
    if (result.fault == Fault::LineBreak) {
        word = BadCharacterWord;
        detail.clear();
    } else if (result.fault == Fault::TooLong) {
        word = TooLongWord;
        detail = QString::number(result.faultBytes);
    }
    // The count covers every record that is not blank, though only the first NamedRecords are
    // listed. With index 3, records "a; ;b" and a TooLong fault of 70000 bytes, the body starts
    // "3;TooLong,2,70000".
    QString body = QString::number(index) + MainLine::ListSeparator + word + MainLine::FieldSeparator
                   + QString::number(kept.size()) + MainLine::FieldSeparator + CbasGeneral::CleanFieldValue(detail);
    for (qsizetype i = 0; i < std::min<qsizetype>(kept.size(), NamedRecords); ++i)
        body += MainLine::ListSeparator + namedRecord(kept[i]);
    return MainLine::buildMessage(QString(MainLine::Command::ChangeRefused), body);
}

std::optional<Refusal> parse(const QString& body)
{
    const QStringList items = body.split(MainLine::ListSeparator);
    if (items.size() < 2)
        return std::nullopt;
    const QString& reasonField = items[1];
    const qsizetype firstComma = reasonField.indexOf(MainLine::FieldSeparator);
    const qsizetype secondComma = firstComma < 0 ? -1 : reasonField.indexOf(MainLine::FieldSeparator, firstComma + 1);
    Refusal refusal;
    // Without a comma firstComma is -1, and left(-1) returns the whole field, so a bare reason
    // word is still accepted.
    refusal.reasonWord = CbasGeneral::Trim(reasonField.left(firstComma));
    if (refusal.reasonWord.isEmpty())
        return std::nullopt;
    refusal.index = MainLine::readNumber(items[0]);
    // A word that matches none of the three leaves the reason at Other; reasonWord keeps it for
    // the operator's text.
    if (refusal.reasonWord == NotWrittenWord)
        refusal.reason = Reason::NotWritten;
    else if (refusal.reasonWord == TooLongWord)
        refusal.reason = Reason::TooLong;
    else if (refusal.reasonWord == BadCharacterWord)
        refusal.reason = Reason::BadCharacter;
    // With only one comma the length comes out negative, and mid() then takes the rest of the
    // field: "NotWritten,2" still gives 2.
    if (firstComma >= 0)
        refusal.recordCount = MainLine::readNumber(reasonField.mid(firstComma + 1, secondComma - firstComma - 1));
    if (secondComma >= 0)
        refusal.detail = CbasGeneral::Trim(reasonField.mid(secondComma + 1));
    for (qsizetype i = 2; i < items.size() && refusal.records.size() < NamedRecords; ++i) {
        const QString record = CbasGeneral::Trim(items[i]);
        if (!record.isEmpty())
            refusal.records << namedRecord(record);
    }
    // Never less than the records listed, so the remainder operatorText() works out cannot be
    // negative: a count of 0 with 3 records becomes 3.
    refusal.recordCount = std::max<qint64>(refusal.recordCount, refusal.records.size());
    return refusal;
}

QString operatorText(const Refusal& refusal)
{
    QString why;
    switch (refusal.reason) {
    case Reason::NotWritten:
        why = QStringLiteral("サーバで Change.dat に記録できませんでした。サーバのディスクの空きとイベントフォルダへの書き込みを確認してください。");
        break;
    case Reason::TooLong:
        why = QStringLiteral("変更データが長すぎます (上限 %1 バイト)。").arg(basFileControl::MaxChangeRecordBytes);
        break;
    case Reason::BadCharacter:
        why = QStringLiteral("変更データに改行または NUL 文字が含まれています。");
        break;
    case Reason::Other:
        why = QStringLiteral("サーバが記録を断りました (%1)。").arg(refusal.reasonWord);
        break;
    }
    // For TooLong the detail is a number of bytes and needs a sentence around it; otherwise it is
    // shown as it came.
    if (!refusal.detail.isEmpty())
        why += refusal.reason == Reason::TooLong ? QStringLiteral("\n%1 バイトの変更データがありました。").arg(refusal.detail)
                                                 : QStringLiteral("\n%1").arg(refusal.detail);

    QString text = QStringLiteral("次の変更はサーバに保存されませんでした。どの端末にも送られていません。\n理由: ") + why
                   + QStringLiteral("\n変更データ (%1 件):").arg(refusal.recordCount);
    for (const QString& record : refusal.records)
        text += QStringLiteral("\n  ") + record;
    // With 25 records refused and 20 named, this line reports the other 5.
    if (refusal.recordCount > refusal.records.size())
        text += QStringLiteral("\n  ほか %1 件").arg(refusal.recordCount - refusal.records.size());
    return text;
}

void ChangeSenders::sent(const Sender& sender, const QString& records)
{
    const QString first = firstRecordOf(records);
    // A change of blank records is answered with nothing at all.
    if (first.isEmpty())
        return;
    m_changes.push_back({sender, first});
    // The 257th unanswered change pushes out the oldest.
    while (m_changes.size() > Kept)
        m_changes.pop_front();
}

void ChangeSenders::saved(const QString& records)
{
    answered(firstRecordOf(records));
}

std::optional<ChangeSenders::Sender> ChangeSenders::refused(const Refusal& refusal)
{
    return answered(refusal.records.value(0));
}

// Answers come in the order of the changes, so a match also settles everything queued before it:
// with A, B and C queued, an answer for B returns B's sender and leaves C. Of two changes with the
// same first record the older is found first. An empty or unknown record leaves the queue as it
// is.
std::optional<ChangeSenders::Sender> ChangeSenders::answered(const QString& firstRecord)
{
    if (firstRecord.isEmpty())
        return std::nullopt;
    const auto it = std::find_if(m_changes.begin(), m_changes.end(),
                                 [&](const Change& change) { return change.firstRecord == firstRecord; });
    if (it == m_changes.end())
        return std::nullopt;
    // Copied before the erase, which destroys the element the iterator points to.
    const Sender sender = it->sender;
    m_changes.erase(m_changes.begin(), it + 1);
    return sender;
}

} // namespace ChangeRefusal
