/*
 * Watches a results file and hands it to the facade's import. While the checkbox is ticked a timer
 * compares the file's modification time with the one remembered at the last read, and a difference
 * leads to readNow; the manual button goes there without comparing. The remembered time lies in a
 * structure owned outside the window, so reopening the window does not by itself read an unchanged
 * file again.
 */
#include "frmSportIdentAutoLoad.h"

#include <common/CbasGeneral.h>
#include <common/ui/CbasControl.h>
#include <common/ui/basCommonGeneral.h>
#include <function/facade/basStandardFunction.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

const QString ConfigKey = QStringLiteral("SPORTIDENT");
const QString ConfigItem = QStringLiteral("AUTO_LOAD_FILE");

class TenSecondTimer : public SportIdentWatchTimer {
public:
    explicit TenSecondTimer(QObject* parent) : SportIdentWatchTimer(parent)
    {
        m_timer.setInterval(10000);
        // Passes the timeout on as tick, the one signal the window listens to, so any other
        // SportIdentWatchTimer can take its place.
        connect(&m_timer, &QTimer::timeout, this, &SportIdentWatchTimer::tick);
    }
    void setRunning(bool running) override
    {
        if (running)
            m_timer.start();
        else
            m_timer.stop();
    }
    bool isRunning() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

std::optional<std::filesystem::file_time_type> modificationTime(const QString& path)
{
    std::error_code error;
    // The overload with an error code does not throw: a file that vanishes or cannot be queried
    // gives nullopt.
    const auto stamp = std::filesystem::last_write_time(std::filesystem::path(QFile::encodeName(path).toStdString()),
                                                        error);
    if (error)
        return std::nullopt;
    return stamp;
}

} // namespace

frmSportIdentAutoLoad::frmSportIdentAutoLoad(basStandardFunction& refs, SportIdentAutoLoadMemory& memory,
                                             QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent), m_memory(memory)
{
    setObjectName(QStringLiteral("frmSportIdentAutoLoad"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_txtFile = new QLineEdit(this);
    m_txtFile->setObjectName(QStringLiteral("txtFile"));
    auto* command1 = new QPushButton(QStringLiteral("参照"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    m_chkEnable = new QCheckBox(QStringLiteral("自動有効"), this);
    m_chkEnable->setObjectName(QStringLiteral("chkEnable"));
    auto* cmdManualLoad = new QPushButton(QStringLiteral("手動読み取り"), this);
    cmdManualLoad->setObjectName(QStringLiteral("cmdManualLoad"));
    m_lblInfo = new QLabel(QStringLiteral("読み取り中"), this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->hide();
    m_lblTimeStamp = new QLabel(this);
    m_lblTimeStamp->setObjectName(QStringLiteral("lblTimeStamp"));
    m_dlgOpen = new QFileDialog(this);
    m_dlgOpen->setObjectName(QStringLiteral("dlgOpen"));
    if (m_refs.sportIdentWatchTimer) {
        // A timer supplied through refs replaces the ten-second one. release() and setParent hand
        // its ownership to the window, which deletes it with its other children.
        std::unique_ptr<SportIdentWatchTimer> timer = m_refs.sportIdentWatchTimer();
        m_timTimer = timer.release();
        m_timTimer->setParent(this);
    } else {
        m_timTimer = new TenSecondTimer(this);
    }
    m_timTimer->setObjectName(QStringLiteral("timTimer"));
    // A supplied timer may arrive running; it has to match the checkbox, which starts unticked.
    m_timTimer->setRunning(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_txtFile, 0, 0, 1, 2);
    layout->addWidget(command1, 0, 2);
    layout->addWidget(m_chkEnable, 1, 0);
    layout->addWidget(m_lblTimeStamp, 1, 1);
    layout->addWidget(cmdManualLoad, 1, 2);
    layout->addWidget(m_lblInfo, 2, 0, 1, 3);
    resize(basCommonGeneral::TwipsToPixels(6000), basCommonGeneral::TwipsToPixels(1400));

    connect(command1, &QPushButton::clicked, this, &frmSportIdentAutoLoad::Command1_Click);
    connect(m_chkEnable, &QCheckBox::toggled, this, &frmSportIdentAutoLoad::chkEnable_Click);
    connect(cmdManualLoad, &QPushButton::clicked, this, &frmSportIdentAutoLoad::cmdManualLoad_Click);
    connect(m_timTimer, &SportIdentWatchTimer::tick, this, &frmSportIdentAutoLoad::timTimer_Timer);

    if (m_refs.config)
        m_txtFile->setText(m_refs.config->Value(ConfigKey, ConfigItem));
}

bool frmSportIdentAutoLoad::watching() const
{
    return m_timTimer->isRunning();
}

void frmSportIdentAutoLoad::Command1_Click()
{
    const QString name =
        CbasControl::ShowFileDialog(*m_dlgOpen, 0, QStringLiteral("ＳＩテキストファイル"), QStringLiteral("*.txt"));
    if (name.isEmpty())
        return;
    // Only a path chosen in the dialog is written to the configuration. One typed into the field
    // is used but not kept.
    m_txtFile->setText(name);
    if (m_refs.config)
        m_refs.config->setValue(ConfigKey, ConfigItem, name);
}

void frmSportIdentAutoLoad::chkEnable_Click()
{
    // Ticking the box reads nothing yet; with the ten-second timer the first look at the file
    // comes ten seconds later.
    m_timTimer->setRunning(m_chkEnable->isChecked());
}

void frmSportIdentAutoLoad::timTimer_Timer()
{
    // Taken from the field at each beat, so a new path counts without switching the watch off and
    // on.
    const QString path = m_txtFile->text();
    if (!CbasGeneral::IsFileExist(path))
        return;
    const std::optional<std::filesystem::file_time_type> stamp = modificationTime(path);
    // Tests for a difference, not for a later time, so a file replaced by an older copy is read as
    // well. If either time is missing the file is read: the first beat with nothing remembered
    // does so.
    if (stamp && m_memory.lastTimeStamp && *stamp == *m_memory.lastTimeStamp)
        return;
    readNow(path);
}

void frmSportIdentAutoLoad::cmdManualLoad_Click()
{
    const QString path = m_txtFile->text();
    if (CbasGeneral::IsFileExist(path))
        readNow(path);
}

bool frmSportIdentAutoLoad::readNow(const QString& path)
{
    // One import at a time: a beat that comes while one runs leaves the
    // stamp as it is, so the next beat reads the file.
    if (m_refs.lapImportRunning || stepRunning())
        return false;
    Step step(*this);
    // Taken before the import. If the file is written again while it is being read, its time
    // differs from this one and the next beat reads it anew.
    m_memory.lastTimeStamp = modificationTime(path);
    const QDateTime shown = QFileInfo(path).lastModified();

    setWindowTitle(QStringLiteral("読み取り中"));
    m_lblInfo->show();
    // repaint() draws at once, so the notice is on screen before the import starts.
    m_lblInfo->repaint();
    repaint();
    if (m_refs.facade)
        m_refs.facade->LoadSportIdentLap(path);
    m_lblInfo->hide();
    // Shows the file's own modification time from before the import, not the time of reading.
    m_lblTimeStamp->setText(shown.toString(QStringLiteral("HH:mm:ss")));
    setWindowTitle(Caption);
    return true;
}
