#include "clsEcardTagLog.h"

void clsEcardTagLog::Clear()
{
    m_logSet.clear();
    m_byCard.clear();
}

QString clsEcardTagLog::LogKey(const clsEcardTagData& tagData)
{
    QString key;
    for (qint64 number : tagData.StockKeyNumbers()) {
        if (!key.isEmpty())
            key += u'/';
        key += QString::number(number);
    }
    return key;
}

bool clsEcardTagLog::store(const QString& key, const QString& text, qint32 ecardNo)
{
    if (m_logSet.contains(key))
        return false;
    m_logSet.add(text, key);
    EcardDataSet(ecardNo)->append(text);
    return true;
}

clsEcardTagData clsEcardTagLog::GetFirstTagData(const clsEcardTagData& tagData, bool& isDoubleData)
{
    const QString key = LogKey(tagData);
    if (const QString* stored = m_logSet.find(key)) {
        isDoubleData = true;
        clsEcardTagData first;
        first.SetRegnlyFormat(*stored);
        return first;
    }
    isDoubleData = false;
    store(key, tagData.RegnlyFormat(), tagData.EcardNo);
    return tagData;
}

bool clsEcardTagLog::RemoveTagData(const clsEcardTagData& tagData)
{
    const QString key = LogKey(tagData);
    const int position = m_logSet.positionOf(key);
    if (position == 0)
        return false;
    const QString text = m_logSet.item(position);
    m_logSet.remove(position);
    if (std::shared_ptr<QStringList>* list = m_byCard.find(QString::number(tagData.EcardNo))) {
        const qsizetype at = (*list)->lastIndexOf(text);
        if (at >= 0)
            (*list)->removeAt(at);
    }
    return true;
}

std::shared_ptr<QStringList> clsEcardTagLog::EcardDataSet(qint32 ecardNo)
{
    const QString key = QString::number(ecardNo);
    if (std::shared_ptr<QStringList>* list = m_byCard.find(key))
        return *list;
    auto list = std::make_shared<QStringList>();
    m_byCard.add(list, key);
    return list;
}

void clsEcardTagLog::AddRegnlyFormat(const QString& text)
{
    clsEcardTagData tagData;
    tagData.SetRegnlyFormat(text);
    store(LogKey(tagData), text, tagData.EcardNo);
}
