#pragma once

#include <devices/zovodirivavu/EmitReadingTypes.h>

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;
class clsEmitReadingService;
class clsMainData;
class clsZovodIrivavu;

// The station's window for an Emit MTR terminal: its last status, stored
// reads fetched by session or by time stamps and fed to the station as
// fresh reads, the terminal's clock set from the PC's and its memory
// erased. Every request goes through the reading service it is handed.
class frmVezuvuMtrManager : public QDialog {
    Q_OBJECT
public:
    // The data model names the runners of each card; borrowed, it must
    // outlive the window.
    explicit frmVezuvuMtrManager(const clsMainData& mainData, QWidget* parent = nullptr);
    ~frmVezuvuMtrManager() override;

    // Takes the entry object's reading service (borrowed; the window lets go
    // of it when it closes or the service goes) and asks for the status.
    void setZovodIrivavuObject(clsZovodIrivavu* entryObject);

    // Reads the station fetched itself, shown as a search's result, every
    // row checked, the note above them: the operator's 読み取り takes them
    // all in one step, as reads fetched by a search.
    void offerReads(const EmitMtrDataList& reads, const QString& note);

    // The system beep; tests count it instead.
    std::function<void()> beep;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildStatusArea();
    QWidget* buildSearchArea();
    QWidget* buildPanels();
    void ShowStatus();
    void searchSession();
    void searchTimestamp();
    void showWaiting();
    void cancelSearch();
    // An empty result says so with the text of that number.
    void showResult(const EmitMtrDataList& result, int emptyText);
    void onAnotherTerminal();
    void showProgress(const EmitMtrDataPtr& message);
    void readChecked();
    void syncClock();
    void clearBuffer();
    void releaseService();
    void checkAll(bool checked);
    QString runnerNames(qint32 cardId) const;

    const clsMainData& m_mainData;
    QPointer<clsEmitReadingService> m_service;
    EmitMtrDataList m_result;

    QWidget* picMain = nullptr;
    QLabel* lblNoStatus = nullptr;
    QLabel* lblCurrentNumber = nullptr;
    QLabel* lblCurrentTime = nullptr;
    std::array<QLabel*, 7> lblPreviousNumber{};
    std::array<QLabel*, 7> lblPreviousTime{};
    QLabel* lblRecentPackage = nullptr;
    QLabel* lblBattery = nullptr;
    QLabel* lblStatusTime = nullptr;
    QLabel* lblMtrTime = nullptr;
    QRadioButton* optSession0 = nullptr;
    QRadioButton* optSession1 = nullptr;
    QComboBox* cboSession = nullptr;
    QPushButton* cmdSearchSession = nullptr;
    QLineEdit* txtFrom = nullptr;
    QLineEdit* txtTo = nullptr;
    QPushButton* cmdSearchTime = nullptr;
    QPushButton* cmdSyncClock = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdStatus = nullptr;
    QWidget* picWait = nullptr;
    QLabel* lblProgress = nullptr;
    QPushButton* cmdWaitCancel = nullptr;
    QWidget* picResult = nullptr;
    QListWidget* lstResult = nullptr;
    // Why the result holds nothing, or what the rows offered are.
    QLabel* lblResultNote = nullptr;
    QPushButton* cmdRead = nullptr;
    QPushButton* cmdClose = nullptr;
};
