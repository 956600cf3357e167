#pragma once

#include <common/Collection.h>
#include <common/ProgramLaunch.h>
#include <common/ui/CbasWinAPI.h>

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QFileDialog;
class QListWidget;
class QPushButton;
class QTabBar;
class clsVezuvuConfigSystem;
class frmClassSetting;

// The light blue square behind a start mode's icon; the start mode under the
// mouse gets a red one with a thick border.
class LaunchIconSquare : public QWidget {
    Q_OBJECT
public:
    explicit LaunchIconSquare(QWidget* parent = nullptr);
    void setLook(const QColor& fill, int borderWidth, const QColor& border);
    QColor fillColor() const { return m_fill; }
    int borderWidth() const { return m_borderWidth; }
    QColor borderColor() const { return m_border; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    int m_borderWidth = 1;
    QColor m_border;
};

// "起動メニュー": the suite's start menu. It starts the operator console, the
// server program and the commentary window in their start modes, lists the
// other programs installed beside it, and creates, opens and sets up event
// folders. It talks to no server: programs get the event folder as an
// argument, and the folder files are written by its own windows.
class frmLaunch : public QWidget {
    Q_OBJECT
public:
    // Shows a file dialog preset with startFile (mode as
    // CbasControl::ShowFileDialog) and returns the chosen file, or empty.
    using FileChooser =
        std::function<QString(int mode, const QString& startFile, const QString& title, const QString& filter)>;

    // The program folder holds the programs to start and is the base of
    // relative event folders.
    explicit frmLaunch(const QString& programFolder, QWidget* parent = nullptr);
    ~frmLaunch() override;

    // The answer of the last folder choice or new folder wizard: a folder
    // path ending in "/", "New", or empty (cancelled).
    QString SelectedItem;

    // Starts start mode 0 to 4; other values do nothing.
    void Execute(int Index);
    // Marks the start mode under the mouse; -1 marks none.
    void HighlightItem(int Index);
    void lstProgram_DblClick();
    void cmdNewFolder_Click();
    void cmdOpenFolder_Click();
    void cmdClassSetting_Click();
    void tabLaunch_Click(int tab);

    const QString& ProgramFolder() const { return m_programFolder; }
    clsVezuvuConfigSystem& ConfigSystem() const { return *m_config; }
    // Stores a folder chosen to be worked on as the configured event folder,
    // unless the configured one keeps its place (EventFolder::
    // TakesConfiguredPlace). A store that fails is shown.
    void StoreDataFolder(const QString& folder);
    // The file dialog the folder windows borrow.
    QString ChooseFile(int mode, const QString& startFile, const QString& title, const QString& filter);

    int markedItem() const { return m_marked; }
    // The command lines of the program list, keyed by list index.
    const Collection<ProgramLaunch>& programList() const { return m_programs; }
    QListWidget* lstProgram() const { return m_lstProgram; }
    LaunchIconSquare* shpIcon(int index) const { return m_rows[index].square; }
    QLabel* lblTitle(int index) const { return m_rows[index].title; }
    // Class setting windows opened from here that are still open.
    QList<frmClassSetting*> classSettingWindows() const;

    // Tests replace how programs start, how folders open and the file dialog.
    void setStarter(ProgramStarter starter) { m_starter = std::move(starter); }
    void setFolderOpener(CbasWinAPI::UrlOpener opener) { m_openFolder = std::move(opener); }
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // The caption below the tab strip: "Ver." and major + minor / 100.
    static QString VersionText(int major, int minor);

signals:
    // A start mode's program started and the window closed; the program
    // ends unless another of its windows is still open.
    void closedAfterStart();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QLabel* icon = nullptr;
        LaunchIconSquare* square = nullptr;
        QLabel* title = nullptr;
        QLabel* comment = nullptr;
        QWidget* button = nullptr;
    };

    void MakeProgramList();
    // The folder choice, with the wizard when it answers "New"; the chosen
    // folder, or empty when the operator cancelled. A folder chosen in the
    // list is stored only when storeChoice is set; one the wizard made it
    // has stored already, which made tells.
    QString askFolder(bool hideWhileAsking, bool storeChoice = true, bool* made = nullptr);
    bool runNewFolder();
    void showFailure(const QString& text);
    QWidget* makeMainMenu();
    QWidget* makeProgramPage();
    QWidget* makeDataPage();

    QString m_programFolder;
    std::unique_ptr<clsVezuvuConfigSystem> m_config;
    ProgramStarter m_starter;
    // The event password this menu was handed in its environment: every
    // program it starts gets it the same way, so that an event started
    // here runs with the password it was meant to have.
    QString m_password = qEnvironmentVariable(ProgramLaunching::PasswordVariable);
    CbasWinAPI::UrlOpener m_openFolder;
    FileChooser m_chooseFile;
    QFileDialog* m_dialog = nullptr;
    int m_marked = -1;
    Collection<ProgramLaunch> m_programs;
    QTabBar* m_tabLaunch = nullptr;
    QWidget* m_picTab[3] = {};
    Row m_rows[5];
    QListWidget* m_lstProgram = nullptr;
    QLabel* m_lblVersion = nullptr;
    QList<QPointer<frmClassSetting>> m_classSettings;
};
