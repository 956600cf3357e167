#pragma once

#include <common/TimeValue.h>

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class EditableMatrix;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class clsMainData;
class clsNetwork;
class clsPrivateEventReceiver;
class clsRelayData;
class clsVezuvuErrorSystem;

// "リスタート処理": the change-over ban and restart time of every leg from
// the second on, the search for the teams whose previous runner had not
// handed over by the ban, and their restart. Every setting and every
// restart leaves as change records and operation-log lines; the window
// never changes the data itself and reloads when the relay model has
// applied relay settings from any station.
class frmRestart : public QDialog {
    Q_OBJECT
public:
    using MessageBoxFunction = std::function<void(QWidget* owner, const QString& text)>;

    // Borrowed from the program; they outlive every window it opens.
    struct Objects {
        clsMainData* mainData = nullptr;
        clsNetwork* network = nullptr;
        clsVezuvuErrorSystem* errors = nullptr;
        std::shared_ptr<clsRelayData> relayData;
        clsPrivateEventReceiver* privateEvents = nullptr;
        // How a message box is shown; empty shows a real one.
        MessageBoxFunction messageBox;
    };

    // One team and leg the last search found.
    struct FoundEntry {
        QString teamCode;
        qint32 previousID = 0;
        qint32 nextID = 0;
        // As the search read it: "hh:nn:ss".
        QString restartText;
        // The row's change-over ban the search judged by.
        TimeValue touchBan;
    };

    explicit frmRestart(const Objects& objects, QWidget* parent = nullptr);
    ~frmRestart() override;

    void LoadRestartSettings();
    // How a message box is shown; tests record it instead.
    void setMessageBox(MessageBoxFunction messageBox) { m_objects.messageBox = std::move(messageBox); }
    const std::vector<FoundEntry>& FoundList() const { return m_found; }
    bool Edited() const { return m_edited; }

    EditableMatrix* grdRestart() const { return m_grdRestart; }
    QListWidget* lstSearch() const { return m_lstSearch; }
    QPushButton* cmdSearch() const { return m_cmdSearch; }
    QPushButton* cmdExecute() const { return m_cmdExecute; }
    QGroupBox* fraIkkatsu() const { return m_fraIkkatsu; }
    QLineEdit* txtFrom() const { return m_txtFrom; }
    QLineEdit* txtTo() const { return m_txtTo; }
    QPushButton* cmdReplace() const { return m_cmdReplace; }
    QLineEdit* txtDelay() const { return m_txtDelay; }
    QPushButton* cmdDelay() const { return m_cmdDelay; }
    QPushButton* cmdChange() const { return m_cmdChange; }
    QPushButton* cmdReset() const { return m_cmdReset; }
    QLabel* lblCaution() const { return m_lblCaution; }
    QPushButton* cmdClose() const { return m_cmdClose; }

private:
    void cmdSearch_Click();
    void cmdExecute_Click();
    void cmdChange_Click();
    void cmdDelay_Click();
    void cmdReplace_Click();
    void grdRestart_SelectionChanged(int recordIndex, int fieldIndex);
    void privateEvent(const QString& key, const QString& value);
    void focusChanged(QWidget* now);
    void setEdited(bool edited);
    void setDefaultButton(QPushButton* button);
    void clearFound();
    bool lineIsUp(const QString& what);
    void showMessage(const QString& text);
    void report(const QStringList& lines);

    Objects m_objects;
    int m_rows = 0;
    bool m_edited = false;
    std::vector<FoundEntry> m_found;

    EditableMatrix* m_grdRestart = nullptr;
    QPushButton* m_cmdSearch = nullptr;
    QListWidget* m_lstSearch = nullptr;
    QPushButton* m_cmdExecute = nullptr;
    QGroupBox* m_fraIkkatsu = nullptr;
    QLineEdit* m_txtFrom = nullptr;
    QLineEdit* m_txtTo = nullptr;
    QPushButton* m_cmdReplace = nullptr;
    QLineEdit* m_txtDelay = nullptr;
    QPushButton* m_cmdDelay = nullptr;
    QPushButton* m_cmdChange = nullptr;
    QPushButton* m_cmdReset = nullptr;
    QLabel* m_lblCaution = nullptr;
    QPushButton* m_cmdClose = nullptr;
};
