#pragma once

#include <function/facade/FunctionWindow.h>

#include <QObject>

#include <filesystem>
#include <optional>

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;

// The beat of the auto-load window's watch: a 10-second timer in the
// program, driven by hand in tests.
class SportIdentWatchTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void setRunning(bool running) = 0;
    virtual bool isRunning() const = 0;

signals:
    void tick();
};

// What the window remembers while it is closed: the modification time of
// the watched file at its last read, as the file system gives it (to the
// nanosecond), so that a file rewritten within the same second still counts
// as changed.
struct SportIdentAutoLoadMemory {
    std::optional<std::filesystem::file_time_type> lastTimeStamp;
};

// "ＳＩ自動読み取り": watches one SPORTident results text (or any lap file
// the lap analysis library reads) and reads it through the facade's
// LoadSportIdentLap whenever its modification time changes, and at once on
// "手動読み取り". The watch runs only while "自動有効" is ticked and the
// window is open.
class frmSportIdentAutoLoad : public FunctionWindow {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("ＳＩ自動読み取り");

    frmSportIdentAutoLoad(basStandardFunction& refs, SportIdentAutoLoadMemory& memory, QWidget* parent = nullptr);

    bool watching() const;

private:
    void Command1_Click();
    void chkEnable_Click();
    void timTimer_Timer();
    void cmdManualLoad_Click();
    // Reads the file now; false when an import was already running, so
    // nothing was read and the stamp stays.
    bool readNow(const QString& path);

    SportIdentAutoLoadMemory& m_memory;
    QLineEdit* m_txtFile = nullptr;
    QCheckBox* m_chkEnable = nullptr;
    QLabel* m_lblInfo = nullptr;
    QLabel* m_lblTimeStamp = nullptr;
    QFileDialog* m_dlgOpen = nullptr;
    SportIdentWatchTimer* m_timTimer = nullptr;
};
