#pragma once

#include <ecardreader/readers/SiDebugLog.h>

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class clsEcardDataListener;
class clsEcardIDSelector;
class clsEcardRegister;
class clsMainDataEventReceiver;
class clsNetwork;
class clsVezuvuConfigSystem;
class clsVezuvuDataSystem;
class clsVezuvuErrorSystem;

// The recall of stored card reads: the event's tag log, or reads imported
// from an Ecard.txt file, listed so that the operator can register chosen
// ones again (after a class's controls were corrected, say) exactly as a
// fresh read would be, and exported to an Ecard.txt file.
class frmSetLog : public QWidget {
    Q_OBJECT
public:
    // What the window works with; all borrowed from the station, which
    // keeps them while the window is open. The error and configuration
    // objects may be missing (nothing is then reported or remembered).
    struct Sources {
        clsVezuvuDataSystem* dataSystem = nullptr;
        clsEcardDataListener* listener = nullptr;
        const clsEcardIDSelector* selector = nullptr;
        const clsEcardRegister* registrar = nullptr;
        clsNetwork* network = nullptr;
        clsVezuvuErrorSystem* errors = nullptr;
        clsVezuvuConfigSystem* config = nullptr;
        SiDebugLog debugLog;
    };
    static constexpr auto DefaultFileName = "Ecard.txt";

    explicit frmSetLog(const Sources& sources, QWidget* parent = nullptr);
    ~frmSetLog() override;

    // The file dialog the import and export use; it keeps the last file
    // chosen while the window is open.
    QFileDialog& fileDialog() { return dlgFile; }

    // The whole list as Ecard.txt holds it: code page 932, each text with
    // ";" and CR LF.
    static QByteArray EcardFileBytes(const QStringList& texts);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowLogList();
    void readSelected();
    void hideProgress();
    void exportFile();
    void importFile();
    void storeDisq();
    void writeTickCount() const;
    void progress(const QString& line);
    QString chooseFile(int mode, const QString& title);
    void report(const QString& text) const;

    Sources m_sources;
    std::shared_ptr<clsMainDataEventReceiver> m_dataEvents;
    QListWidget* lstLog = nullptr;
    QCheckBox* chkEcard = nullptr;
    QLineEdit* txtEcard = nullptr;
    QPushButton* cmdChoice = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdDelete = nullptr;
    QCheckBox* chkDisq = nullptr;
    QCheckBox* chkNotSend = nullptr;
    QPushButton* cmdRead = nullptr;
    QListWidget* lstExecute = nullptr;
    QFileDialog dlgFile;
};
