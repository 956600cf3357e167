/*
 * Follows one finish through the running program, from a station to the team view and on to a
 * printed page. The test starts the program, waits until it has joined, and picks a runner whose
 * finish must move his team. It opens the team view, sends the finish from a station and waits for
 * the view to change. It then prints through the dialog and compares the text read back from the
 * PDF with the block the dialog held. Each step that depends on another process or on the printer
 * is polled with waitFor.
 */
#include "BroadcastProgramTest.h"

#include <broadcast/VezuvuBroadcast/BroadcastTeamRows.h>
#include <broadcast/VezuvuBroadcast/basBroadcastMain.h>
#include <broadcast/VezuvuBroadcast/frmBroadcast.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastTeam.h>
#include <broadcast/blockprint/frmBroadcastPrint.h>
#include <common/print/CbasPrinter.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <platform/clock/ProgramClock.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/frmNetworkClient.h>
#include <tests/support/FakePrinterCatalogue.h>
#include <tests/support/PrintTestSupport.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A club's runner still out in a class of the sample event whose team is
// not first under the best three, so that his finish moves it.
struct Candidate {
    // Stays 0 when no runner fits, which the test checks before it goes on.
    qint32 id = 0;
    QString className;
    // Holds the key made by ClubKey and not the club as entered, since the team rows are looked up
    // by it.
    QString team;
    qint32 rank = 0;
};

// Scores one class after another by the best three and takes the first runner still out whose team
// has a rank behind 1. A team already in first place would not do, as its rank could not improve.
Candidate findCandidate(const clsMainData& data)
{
    for (int c = 1; c <= data.ClassCount(); ++c) {
        const QList<BroadcastTeamRows::Team> teams = BroadcastTeamRows::Score(data, c, 3, true);
        for (const auto& runner : data.Runners()) {
            // The start time must be known, because the test works out the finish from it. Status
            // and result are both checked so that the runner has no time yet.
            if (runner->ClassName() != data.ClassData(c)->ClassName() || runner->Status() != rdsNoRet
                || !runner->Result().isEmpty() || runner->StartTime().isZero())
                continue;
            // The digit flag has to be the same as in the Score call above, or the keys would not
            // match.
            const QString key = BroadcastTeamRows::ClubKey(runner->Shozoku(), true);
            for (const auto& team : teams)
                if (team.key == key && team.rank > 1)
                    return Candidate{runner->ID(), data.ClassData(c)->ClassName(), key, team.rank};
        }
    }
    return {};
}

// Returns 0 for a team that is not listed. Row 0 is the header, so 0 cannot be mistaken for a
// team.
int rowOf(const BroadcastRows& rows, const QString& team)
{
    for (int r = 1; r < rows.rowCount(); ++r)
        if (rows.cell(r, BroadcastTeamRows::TeamName) == team)
            return r;
    return 0;
}

// A failed ASSERT leaves this helper and not the calling test.
void choose(QWidget* view, const char* list, const QString& text)
{
    auto* box = view->findChild<QComboBox*>(QString::fromLatin1(list));
    ASSERT_TRUE(box);
    const int entry = box->findText(text);
    ASSERT_GE(entry, 0) << text.toStdString();
    box->setCurrentIndex(entry);
    // setCurrentIndex does not send activated, so it is sent here as a choice by hand would do.
    emit box->activated(entry);
}

class BroadcastTeamEndToEnd : public BroadcastProgramTest {
protected:
    // Members are initialised in the order they are declared, so the folder has to stay ahead of
    // the path built from it.
    QTemporaryDir m_folder;
    QString m_pdf = m_folder.filePath(QStringLiteral("teams.pdf"));
    InstalledPrinterCatalogue m_printers;
};

TEST_F(BroadcastTeamEndToEnd, AFinishMovesTheTeamAndItsBlockPrints)
{
    m_printers->addPdfPrinter(QStringLiteral("PDF"), m_pdf);
    // The PDF printer is made the current one before the program starts, so that the later print
    // lands in m_pdf.
    ASSERT_TRUE(CbasPrinter::CurrentPrinter().selectPrinter(QStringLiteral("PDF")));
    QDateTime clock(QDate(2026, 11, 15), QTime(12, 0, 0));
    ProgramClock::setSystemTimeSource([&clock] { return clock; });
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(ServerProcess::waitFor([&] { return joined(); })) << window().StatusText().toStdString();

    const Candidate candidate = findCandidate(data());
    ASSERT_NE(candidate.id, 0) << "the sample event has a team behind with a runner out";

    window().findChild<QAction*>("mnuTeam")->trigger();
    // The view just opened is the last in the window's list.
    auto* view = qobject_cast<frmBroadcastTeam*>(window().Views().last());
    ASSERT_TRUE(view);
    choose(view, "cboClass", candidate.className);
    // The best three is also the rule findCandidate scored by, so the rank it noted can be
    // compared with the grid.
    choose(view, "cboType", QStringLiteral("上位3人"));
    ASSERT_TRUE(view->GridShown());
    const int before = rowOf(view->Rows(), candidate.team);
    ASSERT_GT(before, 0);
    EXPECT_EQ(view->Rows().cell(before, BroadcastTeamRows::Rank), QString::number(candidate.rank));
    const QString recordBefore = view->Rows().cell(before, BroadcastTeamRows::Record);

    // A fast finish read at a station.
    const TimeValue start = data().RunnerData(candidate.id)->StartTime();
    // The finish is the start plus ten minutes, written as a time of day: a start at 11:05:00
    // gives 11:15:00. It has to agree with the 0:10:00 sent along with it.
    const QString goal = QTime(0, 0).addMSecs(int((start + TimeValue::fromHms(0, 10, 0)).milliseconds())).toString("h:mm:ss");
    ASSERT_NO_FATAL_FAILURE(joinStation());
    sendFromStation(QStringLiteral("自動計時データ,%1,,0:10:00,%2").arg(candidate.id).arg(goal));
    // The row is searched again on each poll because the finish can move the team to another line.
    // The running time appearing in the detail shows that the record has reached the view.
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        const int row = rowOf(view->Rows(), candidate.team);
        return row > 0 && view->Rows().cell(row, BroadcastTeamRows::Detail).contains(QStringLiteral("(0:10:00)"));
    }));
    const int after = rowOf(view->Rows(), candidate.team);
    EXPECT_NE(view->Rows().cell(after, BroadcastTeamRows::Record), recordBefore);
    // A smaller number is a better place, so the team must have moved up.
    EXPECT_LT(view->Rows().cell(after, BroadcastTeamRows::Rank).toInt(), candidate.rank);

    // Printed through the program's own print dialog into the PDF printer.
    QTest::mouseClick(view->findChild<QToolButton*>("cmdPrint"), Qt::LeftButton);
    // The dialog is a window of its own, so it is looked for among the top-level widgets, and the
    // visibility check passes over hidden ones. QPointer turns null if the dialog is deleted.
    QPointer<frmBroadcastPrint> dialog;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<frmBroadcastPrint*>(widget); found && found->isVisible())
            dialog = found;
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->PrintFontSize(), 10.0f);
    // The text is taken before Return is pressed, while the dialog is still there to be asked.
    const QString block = dialog->PrintExpression();
    QTest::keyClick(dialog, Qt::Key_Return);
    // The file can exist before it is completely written, so the wait also requires that pages can
    // be read from it.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return QFile::exists(m_pdf) && !PrintTest::readPdf(m_pdf).isEmpty(); }));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'|').toStdString();

    QStringList printed;
    for (const PrintTest::PdfPage& page : PrintTest::readPdf(m_pdf))
        printed << page.textLines();
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_EQ(printed[0], candidate.className + QStringLiteral(" - チーム対抗"));
    const QStringList lines = block.split(QStringLiteral("\r\n"));
    // The caption and the first team's two lines are read below, so the block must have more than
    // three parts.
    ASSERT_GT(lines.size(), 3);
    // The first team's two lines, as the page shows them (trimmed by the
    // centring).
    EXPECT_EQ(printed.value(1).simplified(), lines[1].simplified());
    EXPECT_EQ(printed.value(2).simplified(), lines[2].simplified());
    bool teamPrinted = false;
    // The candidate's team may stand further down or on a later page, so the lines of all pages
    // are searched.
    for (const QString& line : printed)
        teamPrinted = teamPrinted || line.contains(candidate.team);
    EXPECT_TRUE(teamPrinted) << candidate.team.toStdString();
}

} // namespace
