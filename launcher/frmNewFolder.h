#pragma once

#include <common/Result.h>

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class clsVezuvuConfigSystem;
class frmCalender;
class frmLaunch;

// "新規作成": makes the folder of a new event. It asks for the event's name,
// date, terrain and kind, proposes a folder where it can be made and lasts,
// makes it with every missing level (or empties it), starts its Change.dat
// with the event record and, for a small training event without entries,
// writes the classes and open start slots. The folder becomes the
// configured event folder and the launcher's SelectedItem; any failure
// leaves both as they were.
class frmNewFolder : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClassRows = 4;

    // Today fixes the listed years (tests give their own).
    explicit frmNewFolder(frmLaunch* parentForm, const QDate& today = QDate::currentDate());

    // The folder in which the wizard proposes a new event's folder, ending
    // in "/", or empty when no place will do; the start menu prints it when
    // asked ("--new-event-folder"), so the run command tells the same place.
    static QString ProposedParent(clsVezuvuConfigSystem& config, const QString& programFolder);

    void cmdTaikaiNext_Click();
    void cmdEasyNext_Click();
    void cmdCalender_Click();
    void mCalender_Selected(const QDate& date);
    void cmdFinish_Click();

    // The page shown: 0 the event, 1 the classes, 3 the folder.
    int currentPage() const;

    QLineEdit* txtData(int index) const { return index == 0 ? m_txtName : m_txtTerrain; }
    QComboBox* cboYear() const { return m_cboYear; }
    QComboBox* cboMonth() const { return m_cboMonth; }
    QComboBox* cboDate() const { return m_cboDate; }
    QComboBox* cboRaceType() const { return m_cboRaceType; }
    QComboBox* txtClassName(int row) const { return m_rows[row].className; }
    QComboBox* txtTopStart(int row) const { return m_rows[row].topStart; }
    QComboBox* txtLastStart(int row) const { return m_rows[row].lastStart; }
    QLineEdit* txtID(int row) const { return m_rows[row].id; }
    QLineEdit* txtPost(int row) const { return m_rows[row].post; }
    QLineEdit* txtFolder() const { return m_txtFolder; }

private:
    struct ClassRow {
        QComboBox* className = nullptr;
        QComboBox* topStart = nullptr;
        QComboBox* lastStart = nullptr;
        QLineEdit* id = nullptr;
        QLineEdit* post = nullptr;
    };
    // A checked class row: its start times in seconds of the day.
    struct EasyClass {
        QString name;
        int topSeconds = 0;
        int lastSeconds = 0;
        qint32 firstId = 0;
        QString post;
    };

    // The configured event folder made absolute against the program folder.
    static QString ConfiguredFolder(clsVezuvuConfigSystem& config, const QString& programFolder);
    QString configuredFolder() const;
    QWidget* makeEventPage();
    QWidget* makeClassPage();
    QWidget* makeFolderPage();
    void showPage(int page);
    // The widest the folder box may be for the wizard to stay on its screen.
    int widestFolderBox() const;
    bool isEasyMode() const;
    QDate chosenDate() const;
    QList<EasyClass> checkClassRows();
    Status prepareFolder(const QString& folder, bool& cancelled);
    Status writeFiles(const QString& folder);
    void showError(const QString& text);

    QPointer<frmLaunch> ParentForm;
    QDate m_today;
    QPointer<frmCalender> mCalender;
    QWidget* m_picWizerd[3] = {};
    // The button onward of the event page (次へ) and of the folder page
    // (完了): Enter presses the one of the page in sight. The class page's
    // lists take Enter for themselves.
    QPushButton* m_cmdOnward[3] = {};
    QLineEdit* m_txtName = nullptr;
    QLineEdit* m_txtTerrain = nullptr;
    QComboBox* m_cboYear = nullptr;
    QComboBox* m_cboMonth = nullptr;
    QComboBox* m_cboDate = nullptr;
    QComboBox* m_cboRaceType = nullptr;
    ClassRow m_rows[ClassRows];
    QLineEdit* m_txtFolder = nullptr;
};
