/*
 * Stores reads once by content, with texts and keys in parallel lists, an index from key to
 * position, and a list of texts for each card number. Adding goes through store, which keeps these
 * in step; RemoveTagData has to undo the same changes.
 */
#include "clsEcardTagLog.h"

#include <QVarLengthArray>

void clsEcardTagLog::Clear()
{
    m_texts.clear();
    m_keys.clear();
    m_index.clear();
    m_byCard.clear();
}

QString clsEcardTagLog::LogKey(const clsEcardTagData& tagData)
{
    // Written digit by digit into one buffer: every read of a replay is keyed.
    QVarLengthArray<char16_t, 512> key;
    for (qint64 number : tagData.StockKeyNumbers()) {
        if (!key.isEmpty())
            key.append(u'/');
        if (number < 0)
            key.append(u'-');
        char16_t digits[20];
        int count = 0;
        // The magnitude is formed in unsigned arithmetic because negating the smallest qint64
        // would overflow. Twenty digits hold the largest quint64; they come out lowest first, so
        // 305 is collected as 5, 0, 3 and copied backwards.
        quint64 rest = number < 0 ? quint64(0) - quint64(number) : quint64(number);
        do {
            digits[count++] = char16_t(u'0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        while (count > 0)
            key.append(digits[--count]);
    }
    return QString(reinterpret_cast<const QChar*>(key.constData()), key.size());
}

bool clsEcardTagLog::store(const QString& key, const QString& text, qint32 ecardNo)
{
    if (m_index.contains(key))
        return false;
    // The index entry must be made before the append, while the size still equals the new text's
    // position.
    m_index.insert(key, m_texts.size());
    m_texts << text;
    m_keys << key;
    EcardDataSet(ecardNo)->append(text);
    return true;
}

clsEcardTagData clsEcardTagLog::GetFirstTagData(const clsEcardTagData& tagData, bool& isDoubleData)
{
    const QString key = LogKey(tagData);
    if (const auto found = m_index.constFind(key); found != m_index.constEnd()) {
        isDoubleData = true;
        clsEcardTagData first;
        first.SetRegnlyFormat(m_texts.at(found.value()));
        return first;
    }
    isDoubleData = false;
    store(key, tagData.RegnlyFormat(), tagData.EcardNo);
    return tagData;
}

bool clsEcardTagLog::RemoveTagData(const clsEcardTagData& tagData)
{
    const QString key = LogKey(tagData);
    const auto found = m_index.constFind(key);
    if (found == m_index.constEnd())
        return false;
    const qsizetype position = found.value();
    const QString text = m_texts.at(position);
    m_texts.removeAt(position);
    m_keys.removeAt(position);
    // Removal shifts each later position down by one, so the index is rebuilt from the keys; a
    // stale position would return another read's text.
    m_index.clear();
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        m_index.insert(m_keys.at(i), i);
    // Looked up with value, so that a card number without a list does not gain an empty one.
    if (const auto list = m_byCard.value(tagData.EcardNo)) {
        // The search runs from the end, where a read just logged stands.
        const qsizetype at = list->lastIndexOf(text);
        if (at >= 0)
            list->removeAt(at);
    }
    return true;
}

std::shared_ptr<QStringList> clsEcardTagLog::EcardDataSet(qint32 ecardNo)
{
    std::shared_ptr<QStringList>& list = m_byCard[ecardNo];
    if (!list)
        list = std::make_shared<QStringList>();
    return list;
}

QString clsEcardTagLog::AddRegnlyFormat(const QString& text)
{
    clsEcardTagData tagData;
    tagData.SetRegnlyFormat(text);
    QString key = LogKey(tagData);
    store(key, text, tagData.EcardNo);
    return key;
}
