#pragma once

#include <ecardreader/station/ProcessCardRead.h>
#include <platform/sound/SoundPlayer.h>

#include <devices/zovodirivavu/EmitReadingTypes.h>

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class basCommonClient;
class clsEcardDataListener;
class clsEcardIDSelector;
class clsEcardRegister;
class clsEntryCodeList;
class clsSportIdentTipData;
class clsVezuvuStandardFunction;
class ctlEcard250Reader;
class ctlSportIdentReader;

// The reading station's window: the reader controls, the outcome of the
// latest read with its colour and sound, the history of reads, the ID
// entry, the registration of a card of no runner, the runner search and
// the buttons to the trouble note, the recall window and the MTR manager.
// The road of a read is ProcessCardRead's; the window is its face.
class frmClassicReader : public QMainWindow, private CardReadView {
    Q_OBJECT
public:
    // The station's objects, made by the start-up after the window and
    // kept for the program's run; all borrowed.
    struct Station {
        clsVezuvuStandardFunction* facade = nullptr;
        clsEcardDataListener* listener = nullptr;
        clsEcardIDSelector* selector = nullptr;
        clsEcardRegister* registrar = nullptr;
        clsEntryCodeList* entryCodes = nullptr;
    };

    // The client start-up is borrowed and outlives the window.
    explicit frmClassicReader(basCommonClient& client, QWidget* parent = nullptr);
    ~frmClassicReader() override;

    void setStation(const Station& station);
    // Takes the data receiver, shows the disconnected state and reads the
    // configuration items; after InitClientSystem and setStation.
    void Form_Load();

    ProcessCardRead* processor() const { return m_process.get(); }
    SoundPlayer& sound() { return m_sound; }
    ctlEcard250Reader* ecdReader() const { return m_ecdReader; }
    ctlSportIdentReader* siReader() const { return m_siReader; }
    QWidget* mainPanel() const { return picMain; }
    QLabel* infoLabel() const { return lblInfo; }
    QFrame* infoBox() const { return shpInfo; }
    QLabel* ecardInfoLabel() const { return lblEcardInfo; }
    QLabel* latestTagLabel() const { return lblLatestTagInfo; }
    QListWidget* history() const { return lstHistory; }
    QWidget* unknownPanel() const { return picUnknown; }
    QLabel* unknownLabel() const { return lblUnknown; }
    QLineEdit* unknownIdBox() const { return txtUnknown; }
    QPushButton* unknownButton() const { return cmdUnknown; }
    QLineEdit* searchBox() const { return txtSearch; }
    QPushButton* searchButton() const { return cmdSearch; }
    QPushButton* troubleButton() const { return cmdTrouble; }
    QPushButton* setLogButton() const { return cmdSetLog; }
    QPushButton* mtrManagerButton() const { return cmdMtrManager; }
    QCheckBox* notSendBox() const { return chkNotSend; }
    QCheckBox* disqBox() const { return chkDisq; }
    QCheckBox* inputIdBox() const { return chkInputID; }
    QCheckBox* inputEntryBox() const { return chkInputEntry; }
    QLineEdit* idBox() const { return txtID; }
    QPushButton* idButton() const { return cmdID; }
    QRadioButton* ecardBeepOption(int index) const { return optEcardBeep.at(size_t(index)); }
    QPushButton* playButton(int index) const { return cmdPlay.at(size_t(index)); }
    QAction* connectAction() const { return mnuConnect; }
    QAction* disconnectAction() const { return mnuDisconnect; }
    QAction* troubleAction() const { return mnuTrouble; }
    QAction* setLogAction() const { return mnuSetLog; }
    QLabel* timeLabel() const { return lblTime; }

signals:
    // The window has closed: the program ends.
    void unloaded();
    // The MTR manager opened on reads the station cannot place.
    void unplacedReadsOffered(QWidget* manager);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Disconnects the Emit reader, whose held reads then come in as reads.
    void letGoOfEmitReader();
    // CardReadView.
    CardReadChoices choices() const override;
    void showLatestTag(const QString& text) override;
    void showInfo(const QString& text, CardReadColour colour) override;
    void addHistory(const QString& line) override;
    void showEcardInfo(const QString& value) override;
    void hideUnknownPanel() override;
    void showUnknownCard(qint32 cardNumber, bool showPanel) override;
    void playSound(SoundKind kind) override;
    QString chooseRead(const QStringList& texts) override;
    bool confirmOverwrite() override;
    void message(const QString& text) override;
    bool idLocked() const override { return m_idLocked; }
    QString typedId() const override;
    void askForId() override;
    void releaseId() override;

    QWidget* buildPanel();
    void networkConnect();
    void networkDisconnect();
    // Shows the line's state in the status line, the window wide enough.
    void showStatus(const QString& text);
    void readerConnected();
    void readerDisconnected();
    void gettingCardData(qint32 cardNumber);
    void gotCardData(const EmitCardDataPtr& card);
    // Tells the operator which runners' reads the MTR terminal owed and
    // cannot give.
    void keptBooksRefused(int lines);
    void owedReadsLost(qint32 terminalId, const QList<quint32>& packages, bool gone);
    // Puts reads of the MTR terminal the station cannot place to the
    // operator, to take in one step or not.
    void offerUnplacedReads(qint32 terminalId, const EmitMtrDataList& reads);
    // Tells the operator that a read named as not had came after all.
    void owedReadCameAfterAll(qint32 terminalId, quint32 package);
    void stationConnected();
    void stationDisconnected();
    void readTip(const std::shared_ptr<clsSportIdentTipData>& tip);
    void hideOutcome();
    void registerUnknown();
    void enterId();
    void inputIdToggled(bool checked);
    void recordTrouble();
    void showSetLog();
    void search();
    void showMtrManager();
    void storeDisq();
    void showClock();
    void setIdColour(const QColor& colour);

    basCommonClient& m_client;
    Station m_station;
    std::unique_ptr<ProcessCardRead> m_process;
    SoundPlayer m_sound;
    QTimer m_clock;
    bool m_idLocked = false;
    // The Emit reader was connected when the line to the server closed: it
    // is connected again once the line is back.
    bool m_resumeEmitReader = false;

    QAction* mnuConnect = nullptr;
    QAction* mnuDisconnect = nullptr;
    QAction* mnuTrouble = nullptr;
    QAction* mnuSetLog = nullptr;
    QWidget* picMain = nullptr;
    ctlEcard250Reader* m_ecdReader = nullptr;
    ctlSportIdentReader* m_siReader = nullptr;
    QLabel* lblSiStation = nullptr;
    QLabel* lblLatestTagInfo = nullptr;
    QFrame* shpInfo = nullptr;
    QLabel* lblInfo = nullptr;
    QFrame* shpEcardInfo = nullptr;
    QLabel* lblEcardInfo = nullptr;
    QListWidget* lstHistory = nullptr;
    QWidget* picUnknown = nullptr;
    QLabel* lblUnknown = nullptr;
    QLineEdit* txtUnknown = nullptr;
    QPushButton* cmdUnknown = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QLabel* lblTime = nullptr;
    QPushButton* cmdTrouble = nullptr;
    QPushButton* cmdSetLog = nullptr;
    QPushButton* cmdMtrManager = nullptr;
    QCheckBox* chkNotSend = nullptr;
    QCheckBox* chkDisq = nullptr;
    QCheckBox* chkInputID = nullptr;
    QCheckBox* chkInputEntry = nullptr;
    QLineEdit* txtID = nullptr;
    QPushButton* cmdID = nullptr;
    std::array<QRadioButton*, 3> optEcardBeep{};
    std::array<QPushButton*, 3> cmdPlay{};
};
