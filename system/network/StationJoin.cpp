/*
 * Turns the event files into the ordered messages of one join, chosen by the station's mask bits.
 * The lists are read anew for each join, while the finished journal message stays in m_journal
 * until setFiles or journalChanged nulls it.
 */
#include "StationJoin.h"

#include "MainLineMessage.h"
#include "clsFileData.h"

using namespace MainLine;

void StationJoin::setFiles(const clsFileData* files)
{
    // Only the pointer is kept, so the files must outlive their use here.
    m_files = files;
    m_journal = QString();
}

const QString& StationJoin::journalMessage()
{
    // Null, not empty, marks a stale message: even without files the built text holds its command
    // and "0;", so it is cached too.
    if (!m_journal.isNull())
        return m_journal;
    const QString journal = m_files ? m_files->ChangeDataString() : QString();
    QString message;
    // The 8 spare units cover the five added around the command and journal, so a large journal is
    // not reallocated while appending.
    message.reserve(Command::ChangeData.size() + journal.size() + 8);
    message += Command::ChangeData;
    message += u':';
    message += u"0;";
    message += journal;
    message += ListSeparator;
    message += Terminator;
    m_journal = std::move(message);
    ++m_journalMessagesMade;
    return m_journal;
}

QList<StationJoin::Part> StationJoin::parts(qint32 index, qint32 dataType, const QString& stationTable)
{
    QList<Part> parts;
    parts << Part{buildMessage(Command::MachineNum, QString::number(index))};
    if (maskMatches(dataType, VEZUVU_NETWORKDATA))
        parts << Part{buildMessage(Command::Network, stationTable)};
    if (m_files && maskMatches(dataType, VEZUVU_MAINDATA)) {
        parts << Part{buildMessage(Command::ClassData, m_files->ClassListString())};
        parts << Part{buildMessage(Command::ControlData, m_files->ControlDataString())};
        parts << Part{buildMessage(Command::StartList, m_files->StartListString())};
        parts << Part{buildMessage(Command::SpareData, m_files->SpareDataString())};
        parts << Part{buildMessage(Command::OptionData, m_files->OptionDataString())};
    }
    if (m_files && maskMatches(dataType, VEZUVU_OPENDATA))
        parts << Part{buildMessage(Command::OpenData, m_files->OpenDataString())};
    // Unlike the lists above, this goes out without files too, with an empty journal.
    if (maskMatches(dataType, VEZUVU_MAINDATA))
        parts << Part{journalMessage(), true};
    parts << Part{buildMessage(Command::InitDataFinish, QString())};
    return parts;
}
