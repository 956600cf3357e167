// The category viewer on the real server with a copy of the sample event
// whose start list carries a district column: regrouped by that runner
// option, then printed through the print dialog to a PDF printer.
#include <displays/VezuvuCategory/basCategory.h>
#include <displays/VezuvuCategory/frmCategory.h>
#include <displays/VezuvuCategory/frmPrint.h>

#include <lapanalysis/Vantrel2/Vantrel2.h>
#include <lapanalysis/Vantrel2UI/ctlClassCombo.h>
#include <lapanalysis/Vantrel2UI/ctlClassList.h>
#include <lapanalysis/Vantrel2UI/ctlResultGrid.h>
#include <lapanalysis/Vantrel2UI/tests/LapUiTestSupport.h>

#include <common/CbasGeneral.h>
#include <common/print/CbasPrinter.h>
#include <common/print/PrintDevice.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <server/clientstart/basCommonClient.h>

#include <tests/support/EventLoopWait.h>
#include <tests/support/FakePrinterCatalogue.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/SampleEventServerTest.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QStringDecoder>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// These two names are written into the start list and later expected as category names in the
// combo box, in the message and in the PDF.
const QString North = QStringLiteral("北");
const QString South = QStringLiteral("南");

// Starts a server on a changed copy of the sample event and makes a printer that writes to a PDF
// file the current one. The test then runs the whole program against both and reads the file back.
class CategoryEndToEnd : public SampleEventServerTest {
protected:
    void SetUp() override
    {
        m_server.copySampleEvent();
        // The column has to be in the copy before the server starts, so that the program receives
        // it with the runners' data.
        ASSERT_TRUE(addDistrictColumn());
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
        m_printers->addPdfPrinter(QStringLiteral("Laser"), m_pdf);
        m_printers->defaultName = QStringLiteral("Laser");
        // Selecting by name works only after the printer has been added to the catalogue above.
        ASSERT_TRUE(CbasPrinter::CurrentPrinter().selectPrinter(QStringLiteral("Laser")));
    }
    void TearDown() override
    {
        // The recorder is taken off the lap data set while the program that holds it still exists.
        // The checks cover a test that stopped before the program or its window was there.
        if (m_program && m_program->mainForm() && m_program->mainForm()->LapDataSet())
            m_program->mainForm()->LapDataSet()->FileControl()->SetUserInterface(nullptr);
        m_program.reset();
        // Objects released with deleteLater, such as a closed dialog, are destroyed here, since no
        // event loop runs after the test to do it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The start list (UTF-16 with a byte-order mark) gets a user column
    // "地区": odd IDs in the north, even IDs in the south.
    bool addDistrictColumn()
    {
        QFile file(m_server.file(QStringLiteral("Startlist.dat")));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // The decoder takes the byte order from the mark and drops it from the text, so the mark
        // is written anew when the file is saved.
        QStringDecoder decode(QStringDecoder::Utf16);
        const QString text = decode(file.readAll());
        file.close();
        QStringList lines = text.split(QStringLiteral("\r\n"));
        for (int i = 0; i < lines.size(); ++i) {
            // A file that ends with a line break gives an empty last item. Leaving it empty lets
            // the join below restore the ending without inventing a runner.
            if (lines[i].isEmpty())
                continue;
            // The first line holds the column headings, so it gets the name of the new column
            // instead of a district.
            if (i == 0) {
                lines[i] += QStringLiteral(",地区");
                continue;
            }
            // The ID is the first field of the line: 1001 is odd and goes to the north, 1002 to
            // the south.
            const int id = lines[i].section(u',', 0, 0).toInt();
            lines[i] += u',' + (id % 2 ? North : South);
        }
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        file.write(encode(lines.join(QStringLiteral("\r\n"))));
        return true;
    }

    template <class T>
    T* child(QWidget& parent, const char* name)
    {
        // Searches all descendants by object name and type and gives null when there is no match,
        // so callers assert the result before using it.
        return parent.findChild<T*>(QString::fromLatin1(name));
    }

    // The first finisher of the district as the viewer ranks them.
    QString winnerOf(const QString& district) const
    {
        // The expected winner is worked out from the client's own runner data, independently of
        // the grid and the printed list it is compared with.
        const clsMainData& data = *m_program->client()->MainDataObject();
        QString name;
        qint64 best = 0;
        for (const auto& runner : data.Runners()) {
            const QString value =
                CbasGeneral::GetCollectionItem(QStringLiteral("地区"), runner->OptionDataValue(), QString());
            // Runners who have not returned, are disqualified or run for reference cannot win,
            // however short their time.
            if (value != district || !runner->Returned() || runner->Disquarify() || runner->ReferRecord())
                continue;
            // The recorded time and its correction are added before comparing, so a correction can
            // change who wins.
            const qint64 time =
                (runner->ResultMatrix().RecordTime() + runner->ResultMatrix().ModifyTime()).milliseconds();
            // Of equal times the one met last is listed first.
            if (name.isEmpty() || time <= best) {
                // The empty name is what lets the first runner in: best starts at 0, which a
                // positive time would not beat.
                name = runner->Namae();
                best = time;
            }
        }
        return name;
    }

    TestFiles::TempFolder m_locks;
    // Must be declared before m_pdf, whose initial value is a path in this folder.
    TestFiles::TempFolder m_out;
    QString m_pdf = m_out.file(QStringLiteral("categories.pdf"));
    InstalledPrinterCatalogue m_printers;
    std::shared_ptr<LapUiTest::RecordingUi> m_ui = std::make_shared<LapUiTest::RecordingUi>();
    std::unique_ptr<basCategory> m_program;
};

TEST_F(CategoryEndToEnd, RegroupedByARunnerOptionAndPrintedThroughTheDialog)
{
    basCategory::Options options;
    options.lockFolder = m_locks.path();
    // A start that is refused fails the test with the text given as the reason.
    options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    m_program = std::make_unique<basCategory>(options);
    ASSERT_TRUE(m_program->Main({QStringLiteral("127.0.0.1")}));
    frmCategory& window = *m_program->mainForm();
    auto* text1 = child<QComboBox>(window, "Text1");
    ASSERT_TRUE(text1);
    // Both conditions are awaited, for at most 15 seconds: being connected is not enough, as the
    // next step needs the district field in the list.
    ASSERT_TRUE(waitUntil(
        [&] {
            return window.StatusText().endsWith(QStringLiteral(" に接続しました"))
                && text1->findText(QStringLiteral("地区")) >= 0;
        },
        15000))
        << window.StatusText().toStdString();

    // The operator picks the district field from the list.
    const int entry = text1->findText(QStringLiteral("地区"));
    // Setting the index from code does not send activated, which Qt keeps for a choice by the
    // user, so the signal is emitted by hand.
    text1->setCurrentIndex(entry);
    emit text1->activated(entry);
    auto* cboClass = child<Vantrel2UI::ctlClassCombo>(window, "cboClass");
    auto* grdResult = child<Vantrel2UI::ctlResultGrid>(window, "grdResult");
    ASSERT_TRUE(cboClass && grdResult);
    // The open entries came after the start list, without the column.
    ASSERT_EQ(cboClass->ItemCount(), 3);
    // The odd ID 1001 belongs to the north, which is why that district is expected ahead of the
    // south.
    EXPECT_EQ(cboClass->itemText(0), North) << "1001 comes first";
    EXPECT_EQ(cboClass->itemText(1), South);
    EXPECT_EQ(cboClass->itemText(2), QString());
    // Taken once here and used twice: for the first row of the grid and for the lines of the
    // printed lists.
    const QString northWinner = winnerOf(North);
    const QString southWinner = winnerOf(South);
    ASSERT_FALSE(northWinner.isEmpty());
    ASSERT_FALSE(southWinner.isEmpty());
    // Makes sure there are rows to read; in the first row, column 0 holds the rank and column 1
    // the name.
    ASSERT_GT(grdResult->model()->rowCount(), 1);
    EXPECT_EQ(grdResult->model()->index(0, 0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(grdResult->model()->index(0, 1).data().toString(), northWinner);

    const auto lapDataSet = window.LapDataSet();
    ASSERT_TRUE(lapDataSet);
    // From here on the lap library's messages are collected in m_ui->calls, where they can be
    // compared as text.
    lapDataSet->FileControl()->SetUserInterface(m_ui);

    // The print button opens the dialog on the result list.
    auto* command2 = child<QPushButton>(window, "Command2");
    ASSERT_TRUE(command2 && command2->isEnabled());
    QTest::mouseClick(command2, Qt::LeftButton);
    // The dialog deletes itself on closing. The guarded pointer then turns null, which the checks
    // below use to tell a closed dialog from an open one.
    QPointer<Category::frmPrint> dialog = window.findChild<Category::frmPrint*>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->CurrentPrintType(), Category::frmPrint::TypeResultList);
    ASSERT_EQ(dialog->lstClass()->ItemCount(), 3);
    // Only the two districts are ticked; the third, nameless category stays out of the message and
    // the printout.
    dialog->lstClass()->SetSelected(0, true);
    dialog->lstClass()->SetSelected(1, true);

    // Categories hold results without laps: neither the standard analysis
    // nor the chart has anything to show, which the operator is told, and
    // no sheet goes to the printer.
    for (const int type : {Category::frmPrint::TypeAnalysis, Category::frmPrint::TypeChartFirst}) {
        SCOPED_TRACE(type);
        // Each type has to produce its own message, so the one from the round before is removed.
        m_ui->calls.clear();
        dialog->cboType()->setCurrentIndex(type);
        emit dialog->cboType()->activated(type);
        QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
        settle();
        // One message names both categories, rather than one message for each.
        EXPECT_EQ(m_ui->calls, QStringList{QStringLiteral("message 次のクラスは印刷できませんでした: 北、南")});
        // The dialog must survive the failed attempt, as the next round and the result list are
        // printed from the same one.
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        // The PDF is the printer's output, so a missing file shows that no print job was written.
        EXPECT_FALSE(QFile::exists(m_pdf));
    }

    // The result lists of both categories, one after the other.
    m_ui->calls.clear();
    dialog->cboType()->setCurrentIndex(Category::frmPrint::TypeResultList);
    emit dialog->cboType()->activated(Category::frmPrint::TypeResultList);
    EXPECT_TRUE(dialog->chkEachClass()->isEnabled());
    dialog->chkEachClass()->setChecked(false);
    QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
    settle();
    // The closed dialog is only marked for deletion; sending the deferred deletions now lets the
    // next line see it gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(m_ui->calls.isEmpty()) << m_ui->calls.join('|').toStdString();

    const auto pages = PrintTest::readPdf(m_pdf);
    ASSERT_FALSE(pages.isEmpty());
    QStringList lines;
    // Runs parallel to lines: the entry at the same index is the page, counted from 0, on which
    // that line stands.
    QList<int> pageOf;
    for (int p = 0; p < pages.size(); ++p) {
        for (const QString& line : pages[p].textLines()) {
            lines << line;
            pageOf << p;
        }
    }
    // Looks for a line that is exactly the district's name, so a longer line containing the
    // character is not taken for the title; -1 means not found.
    const int northTitle = lines.indexOf(North);
    const int southTitle = lines.indexOf(South);
    ASSERT_GE(northTitle, 0) << lines.join('\n').toStdString();
    ASSERT_GT(southTitle, northTitle) << lines.join('\n').toStdString();
    EXPECT_EQ(pageOf[northTitle], 0);
    // Each winner's line follows the title of the category, ranked first.
    auto lineWith = [&](const QString& name) {
        // Searches for part of a line, because a winner's line holds the rank and more beside the
        // name.
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(name))
                return i;
        return -1;
    };
    const int northFirst = lineWith(northWinner);
    const int southFirst = lineWith(southWinner);
    EXPECT_EQ(northFirst, northTitle + 1) << lines.join('\n').toStdString();
    EXPECT_EQ(southFirst, southTitle + 1) << lines.join('\n').toStdString();
    // The expectations above do not stop the test, so the index may still be -1 here; value() then
    // gives an empty string, where indexing would be out of range.
    EXPECT_TRUE(lines.value(northFirst).startsWith(QStringLiteral("1"))) << lines.value(northFirst).toStdString();
    EXPECT_TRUE(lines.value(southFirst).startsWith(QStringLiteral("1"))) << lines.value(southFirst).toStdString();
}

} // namespace
