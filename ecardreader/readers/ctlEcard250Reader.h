#pragma once

#include <devices/zovodirivavu/EmitReadingTypes.h>

#include <common/TimeValue.h>

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class PropertyBag;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class clsEmitReadingService;
class clsZovodIrivavu;

// The reading station's Emit reader control: a port list, a connect button,
// the choice of a reading unit or an MTR terminal and a status line over
// the one Emit reading service it owns. It decodes nothing: the service's
// records and messages reach the host as the service made them.
class ctlEcard250Reader : public QWidget {
    Q_OBJECT
public:
    static constexpr int PortCount = 20;
    static constexpr int DefaultComPort = 1;
    // &H00E0E0E0&, a Windows colour value.
    static constexpr qint32 DefaultBackColor = 0x00E0E0E0;
    static constexpr int DefaultHardwareType = mehtReadingUnit;

    explicit ctlEcard250Reader(QWidget* parent = nullptr);
    // Disconnects a connected or connecting service before letting it go;
    // the reads it still held reach the host as GotCardData.
    ~ctlEcard250Reader() override;

    void Connect();
    void Disconnect();
    VezuvuEmitReadingStatus ConnectionStatus() const;

    // A port above 20 goes to the service but leaves the list as it was.
    int ComPort() const;
    void setComPort(int value);
    int HardwareType() const;
    void setHardwareType(int value);
    // The event the station serves, as the server names it: the service
    // keeps the books of its MTR terminals for it, from its next Connect
    // (books opened before it came take its name).
    void setEventIdentity(const QString& event);
    // Whether the host holds a card read where a restart finds it; the
    // service keeps an MTR read owed until it does.
    void setHeldByHost(std::function<bool(const clsEmitCardData&)> held);
    // The host holds more of the reads handed over.
    void ReadsHeldChanged();
    // The host joined its server again: the MTR reads handed over that its
    // journal lacks are handed over again.
    void HandUnheldAgain();
    // Whether the MTR reads the station cannot place are fetched and
    // offered by UnplacedReads.
    void setUnplacedReadsOffered(bool offered);
    // Whether the host can take a read now (its line to the server is
    // open); while it cannot, Disconnect hands over none of the MTR reads
    // held behind owed ones, and the next Connect asks for them again.
    void setHostTakesReads(bool takes);
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 color);
    QString ConnectString() const { return m_connectString; }
    void setConnectString(const QString& text);
    QString DisconnectString() const { return m_disconnectString; }
    void setDisconnectString(const QString& text);
    QString ReadingUnitString() const { return m_readingUnitString; }
    void setReadingUnitString(const QString& text);
    QString MtrString() const { return m_mtrString; }
    void setMtrString(const QString& text);

    clsZovodIrivavu* ZovodIrivavuObject() const { return m_entry; }
    void SearchSession(int sessionNumber);
    void SearchTimestamp(TimeValue startDate, TimeValue endDate);
    void RequestHistoryMessage(quint32 packageNumber);
    void SyncClock();
    void RequestStatus();
    void ReadAsReadCardData(const EmitMtrDataPtr& mtrDataObject);
    EmitMtrStatusPtr LatestStatusMessage() const;
    EmitMtrDataPtr CurrentSessionStartData() const;
    // Index 1-7.
    EmitMtrDataPtr PreviousSessionStartData(int index) const;

    // Loading reads the stored properties and from then on tells that bag
    // which property changed; saving writes those that differ from their
    // defaults.
    void ReadProperties(PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    QComboBox* portList() const { return m_cboComPort; }
    QPushButton* button() const { return m_cmdConnect; }
    QRadioButton* hardwareOption(int index) const { return m_optHardware.at(size_t(index)); }
    QLabel* statusLine() const { return m_lblStatus; }

signals:
    void Connecting();
    void ConnectFailed();
    void Connected();
    void Disconnected();
    void GotMtrDataMessage(const EmitMtrDataPtr& DataMessage);
    void GotMtrStatusMessage(const EmitMtrStatusPtr& StatusMessage);
    void GettingCardData(qint32 CardNumber);
    void GotCardData(const EmitCardDataPtr& CardDataObject);
    void SearchSessionFinished(const EmitMtrDataList& SearchResult);
    void SearchTimestampFinished(const EmitMtrDataList& SearchResult);
    // Reads the MTR terminal owed that cannot be had (gone: it no longer
    // holds them; else it never answered for them), in package order.
    void OwedReadsLost(qint32 terminalId, const QList<quint32>& packages, bool gone);
    // Lines of the books kept of the MTR terminals were damaged and refused.
    void KeptBooksRefused(int lines);
    // A read told as never answered came after all, and is registered.
    void OwedReadCameAfterAll(qint32 terminalId, quint32 package);
    // Reads of the MTR terminal the station cannot place, none registered.
    void UnplacedReads(qint32 terminalId, const EmitMtrDataList& reads);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRow();
    void report(const QString& name);
    void showState(const QString& text, qint32 color);
    void setChoicesEnabled(bool enabled);
    void showButtonCaption();
    void onButton();
    void onPortChosen(int index);
    void onHardwareClicked();
    void selectHardwareOption();

    clsZovodIrivavu* m_entry = nullptr;
    QPointer<clsEmitReadingService> m_service;
    QComboBox* m_cboComPort = nullptr;
    QPushButton* m_cmdConnect = nullptr;
    std::array<QRadioButton*, 2> m_optHardware{};
    QLabel* m_lblStatus = nullptr;
    qint32 m_backColor = DefaultBackColor;
    QString m_connectString = QStringLiteral("Connect");
    QString m_disconnectString = QStringLiteral("Disconnect");
    QString m_readingUnitString = QStringLiteral("Reading Unit");
    QString m_mtrString = QStringLiteral("MTR 2/3");
    QPointer<PropertyBag> m_bag;
    // The size the texts in use need, at least the design size.
    QSize m_fixedSize;
    // Set while the control changes the port list or the choices itself.
    bool m_updating = false;
};
