#include "clsEmitReadingService.h"

#include "frmEmitReadingService_p.h"

clsEmitReadingService::clsEmitReadingService(QObject* parent)
    : QObject(parent)
    , mServiceForm(std::make_unique<frmEmitReadingService>())
{
    ctlEmitCardReader* reader = &mServiceForm->comReader;
    connect(reader, &ctlEmitCardReader::Connecting, this, &clsEmitReadingService::Connecting);
    connect(reader, &ctlEmitCardReader::ConnectFailed, this, &clsEmitReadingService::ConnectFailed);
    connect(reader, &ctlEmitCardReader::Connected, this, &clsEmitReadingService::Connected);
    connect(reader, &ctlEmitCardReader::Disconnected, this, &clsEmitReadingService::Disconnected);
    connect(reader, &ctlEmitCardReader::GettingCardData, this, &clsEmitReadingService::GettingCardData);
    connect(reader, &ctlEmitCardReader::GotCardData, this, &clsEmitReadingService::GotCardData);
    connect(reader, &ctlEmitCardReader::GotMtrDataMessage, this, &clsEmitReadingService::GotMtrDataMessage);
    connect(reader, &ctlEmitCardReader::GotMtrStatusMessage, this, &clsEmitReadingService::GotMtrStatusMessage);
    connect(reader, &ctlEmitCardReader::SearchSessionFinished, this, &clsEmitReadingService::SearchSessionFinished);
    connect(reader, &ctlEmitCardReader::SearchTimestampFinished, this,
            &clsEmitReadingService::SearchTimestampFinished);
    connect(reader, &ctlEmitCardReader::LineLost, this, &clsEmitReadingService::LineLost);
    connect(reader, &ctlEmitCardReader::LineRegained, this, &clsEmitReadingService::LineRegained);
    connect(reader, &ctlEmitCardReader::AnotherTerminalAnswered, this,
            &clsEmitReadingService::AnotherTerminalAnswered);
    connect(reader, &ctlEmitCardReader::OwedReadsLost, this, &clsEmitReadingService::OwedReadsLost);
    connect(reader, &ctlEmitCardReader::KeptBooksRefused, this, &clsEmitReadingService::KeptBooksRefused);
    connect(reader, &ctlEmitCardReader::OwedReadCameAfterAll, this, &clsEmitReadingService::OwedReadCameAfterAll);
    connect(reader, &ctlEmitCardReader::UnplacedReads, this, &clsEmitReadingService::UnplacedReads);
}

SerialLineKeeper& clsEmitReadingService::lineKeeper()
{
    return mServiceForm->comReader.lineKeeper();
}

void clsEmitReadingService::setLineClock(LineClock* clock)
{
    mServiceForm->comReader.setLineClock(clock);
}

clsEmitReadingService::~clsEmitReadingService()
{
    // The reader closes its port without a signal; none may reach a host
    // from a service that is halfway gone.
    disconnect(&mServiceForm->comReader, nullptr, this, nullptr);
    mServiceForm.reset();
}

bool clsEmitReadingService::SearchSession(int sessionNumber)
{
    return mServiceForm->comReader.SearchSession(sessionNumber);
}

bool clsEmitReadingService::SearchTimestamp(TimeValue startDate, TimeValue endDate)
{
    return mServiceForm->comReader.SearchTimestamp(startDate, endDate);
}

EmitMtrStatusPtr clsEmitReadingService::LatestStatusMessage() const
{
    return mServiceForm->comReader.LatestStatusMessage();
}

EmitMtrDataPtr clsEmitReadingService::CurrentSessionStartData() const
{
    return mServiceForm->comReader.CurrentSessionStartData();
}

EmitMtrDataPtr clsEmitReadingService::PreviousSessionStartData(int index) const
{
    return mServiceForm->comReader.PreviousSessionStartData(index);
}

void clsEmitReadingService::RequestHistoryMessage(quint32 packageNumber)
{
    mServiceForm->comReader.RequestHistoryMessage(packageNumber);
}

void clsEmitReadingService::RequestStatus()
{
    mServiceForm->comReader.RequestStatus();
}

void clsEmitReadingService::SyncClock()
{
    mServiceForm->comReader.SyncClock();
    mServiceForm->comReader.PauseThenRequestStatus(m_statusDelayMs);
}

VezuvuEmitHardwareType clsEmitReadingService::HardwareType() const
{
    return VezuvuEmitHardwareType(mServiceForm->comReader.HardwareType());
}

void clsEmitReadingService::setHardwareType(VezuvuEmitHardwareType value)
{
    mServiceForm->comReader.setHardwareType(value);
}

void clsEmitReadingService::ReadAsReadCardData(const EmitMtrDataPtr& mtrDataObject)
{
    mServiceForm->comReader.ReadAsReadCardData(mtrDataObject);
}

void clsEmitReadingService::CancelSearch()
{
    mServiceForm->comReader.CancelSearch();
}

void clsEmitReadingService::ClearBuffer()
{
    mServiceForm->comReader.ClearBuffer();
    mServiceForm->comReader.PauseThenRequestStatus(m_statusDelayMs);
}

TimeValue clsEmitReadingService::FirstClockDifference() const
{
    return mServiceForm->comReader.FirstClockDifference();
}

TimeValue clsEmitReadingService::LatestClockDiffernce() const
{
    return mServiceForm->comReader.LatestClockDiffernce();
}

quint32 clsEmitReadingService::RecentPackageNumber() const
{
    return mServiceForm->comReader.RecentPackageNumber();
}

TimeValue clsEmitReadingService::LatestStatusTime() const
{
    return mServiceForm->comReader.LatestStatusTime();
}

int clsEmitReadingService::ComPort() const
{
    return mServiceForm->comReader.ComPort();
}

QString clsEmitReadingService::eventIdentity() const
{
    return mServiceForm->comReader.eventIdentity();
}

void clsEmitReadingService::setEventIdentity(const QString& event)
{
    mServiceForm->comReader.setEventIdentity(event);
}

void clsEmitReadingService::setHeldByHost(std::function<bool(const clsEmitCardData&)> held)
{
    mServiceForm->comReader.setHeldByHost(std::move(held));
}

void clsEmitReadingService::setHostTakesReads(bool takes)
{
    mServiceForm->comReader.setHostTakesReads(takes);
}

void clsEmitReadingService::ReadsHeldChanged()
{
    mServiceForm->comReader.ReadsHeldChanged();
}

void clsEmitReadingService::HandUnheldAgain()
{
    mServiceForm->comReader.HandUnheldAgain();
}

void clsEmitReadingService::setUnplacedReadsOffered(bool offered)
{
    mServiceForm->comReader.setUnplacedReadsOffered(offered);
}

void clsEmitReadingService::setComPort(int value)
{
    mServiceForm->comReader.setComPort(value);
}

VezuvuEmitReadingStatus clsEmitReadingService::ConnectionStatus() const
{
    return mServiceForm->comReader.ConnectionStatus();
}

void clsEmitReadingService::Connect()
{
    mServiceForm->comReader.Connect();
}

void clsEmitReadingService::Disconnect()
{
    mServiceForm->comReader.Disconnect();
}
