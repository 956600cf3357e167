#include "ScoreMonitorWorld.h"

#include <common/ui/StatusLine.h>
#include <displays/VezuvuScoreMonitor/ScoreGridModel.h>
#include <displays/VezuvuScoreMonitor/basScoreMonitor.h>
#include <displays/VezuvuScoreMonitor/frmScoreMonitor.h>

#include <common/Cp932.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/frmNetworkClient.h>
#include <tests/support/EventFileText.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/SampleEventServerTest.h>

#include <QAction>
#include <QFileDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>

namespace {

// The score monitor on the real server with a copy of the sample event made
// a score event: class M21A earns points on three of its controls and loses
// one point a started minute over its time limit of 120 minutes.
class ScoreMonitorEndToEnd : public SampleEventServerTest {
protected:
    void SetUp() override
    {
        m_server.copySampleEvent();
        TestFiles::writeBytes(m_server.file(QStringLiteral("Option.dat")),
                              TestFiles::utf16WithMark(QStringLiteral(
                                  "#SCORE_POINT\r\nコード,M21A\r\n113,10\r\n69,20\r\n132,30\r\n")));
        const QString classFile = m_server.file(QStringLiteral("Class.dat"));
        QStringList lines = readEventFileText(classFile).split(QStringLiteral("\r\n"));
        ASSERT_GT(lines.size(), 2);
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].isEmpty())
                continue;
            if (i == 0)
                lines[i] += QStringLiteral(",減点率,減点値");
            else
                lines[i] += lines[i].startsWith(QStringLiteral("M21A,")) ? QStringLiteral(",60,1") : QStringLiteral(",,");
        }
        TestFiles::writeBytes(classFile, TestFiles::utf16WithMark(lines.join(QStringLiteral("\r\n"))));
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
    }
    void TearDown() override
    {
        m_program.reset();
        m_station.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    frmScoreMonitor& window() { return *m_program->mainForm(); }
    ScoreGridModel& grid() { return *window().gridModel(); }
    QStringList row(int r)
    {
        QStringList cells;
        for (int c = 0; c < ScoreGridModel::ColumnCount; ++c)
            cells << grid().index(r, c).data().toString();
        return cells;
    }
    // Answers the next file dialog that shows modally with the path.
    void answerFileDialog(const QString& path)
    {
        auto* poll = new QTimer;
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            dialog->selectFile(path);
            // As the operator's OK: the dialog takes the typed name.
            static_cast<QDialog*>(dialog)->accept();
        });
        poll->start();
    }

    TestFiles::TempFolder m_locks;
    TestFiles::TempFolder m_output;
    QStringList m_errors;
    std::unique_ptr<LoopbackClient> m_station;
    std::unique_ptr<basScoreMonitor> m_program;
};

TEST_F(ScoreMonitorEndToEnd, ACardReadAndAFinishReachTheGridAndTheParticipantList)
{
    basScoreMonitor::Options options;
    options.lockFolder = m_locks.path();
    options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    m_program = std::make_unique<basScoreMonitor>(options);
    ASSERT_TRUE(m_program->Main({QStringLiteral("127.0.0.1")}));
    m_program->client()->ErrorSystem()->setWindowPresenter([this](QWidget* shown, bool, QWidget*) {
        auto* text = shown->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
        m_errors << (text ? text->toPlainText() : shown->windowTitle());
        delete shown;
    });
    ASSERT_TRUE(ServerProcess::waitFor([&] { return window().lstClass()->count() > 0; }))
        << StatusLine::Text(*window().barBottom()).toStdString();
    EXPECT_EQ(window().lstClass()->item(0)->text(), "M21A");
    EXPECT_EQ(window().lstClass()->currentRow(), 0);

    // Runner 1001 of M21A reads a card with every scoring control, one of
    // them twice, and finishes 5:30 over the time limit.
    m_station = std::make_unique<LoopbackClient>(m_server.port(), VEZUVU_MAINDATA, QStringLiteral("Station"));
    ASSERT_TRUE(m_station->join());
    const QString card = ScoreMonitorWorld::regnly(100001, {113, 69, 113, 132, 250});
    m_station->client().SendData(-1, QStringLiteral("ChangeData:%1;Ｅカードログ,1001,REGNLY,%2;自動計時データ,1001,,2:05:30,12:05:30")
                                         .arg(m_station->client().MyClientIndex())
                                         .arg(card));
    auto rowOf1001 = [&]() -> QStringList {
        for (int r = 0; r < grid().rowCount(); ++r)
            if (row(r)[ScoreGridModel::ID] == "(1001)")
                return row(r);
        return {};
    };
    ASSERT_TRUE(ServerProcess::waitFor([&] { return rowOf1001().value(ScoreGridModel::Time) == "12:05:30"; }))
        << m_errors.join(u'|').toStdString();
    // 60 points less 6 started minutes.
    EXPECT_EQ(rowOf1001().mid(ScoreGridModel::ID), (QStringList{"(1001)", "池田 太郎", "ＯＬＣレオ", "54", "12:05:30"}));

    // The participant list from the function library carries the score
    // fields.
    const QString csv = m_output.file(QStringLiteral("participants.csv"));
    answerFileDialog(csv);
    window().mnuFileCsv()->trigger();
    ASSERT_TRUE(QFile::exists(csv)) << m_errors.join(u'|').toStdString();
    const QStringList csvLines = readEventFileText(csv).split(QStringLiteral("\r\n"));
    const QStringList header = csvLines.value(0).split(u',');
    const qsizetype raw = header.indexOf(QStringLiteral("素点"));
    const qsizetype deduction = header.indexOf(QStringLiteral("減点"));
    const qsizetype score = header.indexOf(QStringLiteral("スコア"));
    ASSERT_GE(raw, 0) << csvLines.value(0).toStdString();
    ASSERT_GE(deduction, 0);
    ASSERT_GE(score, 0);
    QStringList runner;
    for (const QString& line : csvLines)
        if (line.startsWith(QStringLiteral("1001,")))
            runner = line.split(u',');
    ASSERT_FALSE(runner.isEmpty());
    EXPECT_EQ(runner.value(raw), "60");
    EXPECT_EQ(runner.value(deduction), "6");
    EXPECT_EQ(runner.value(score), "54");
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'|').toStdString();
}

} // namespace
