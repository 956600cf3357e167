/*
 * Checks the two print windows for same-day entries against a running server: reception sheets for
 * one class, then envelope labels. The event file is given e-card numbers first, the client joins,
 * and the slots it received become the expected texts. Each window is then worked through its
 * controls, with a recording printer set as its device. The texts are checked on that recorder and
 * the page counts in the PDF files, whose paths come from the printer catalogue. The catalogue
 * entry is pointed at a second file between the two prints, so the order of the steps matters.
 */
#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <data/main/clsOpenDatabase.h>
#include <function/printing/frmLabelPrint.h>
#include <function/printing/frmOpenSheet.h>
#include <function/tests/FacadeOnServer.h>
#include <tests/support/FakePrinterCatalogue.h>
#include <tests/support/PrintTestSupport.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The sample event's same-day slots, given e-card numbers, printed by a
// client of the real server: reception sheets of one class and same-day
// envelope labels.
class PrintDeskEndToEnd : public FacadeOnServer {
protected:
    PrintDeskEndToEnd() : FacadeOnServer(QStringLiteral("PrintDeskEndToEndTest")) {}

    void prepareEvent() override
    {
        // The file is decoded from and encoded back to CP932 with its CRLF line ends, so nothing
        // but the e-card field changes.
        QFile file(m_server.file(QStringLiteral("Open.dat")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList lines = Cp932::decode(file.readAll()).split(QStringLiteral("\r\n"));
        file.close();
        for (int i = 1; i < lines.size(); ++i) {
            QStringList fields = lines.at(i).split(u',');
            if (fields.size() > 3)
                fields[3] = QString::number(7000 + i);
            lines[i] = fields.join(u',');
        }
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Cp932::encode(lines.join(QStringLiteral("\r\n"))));
    }

    // The slots of a class as the client holds them: "ID start e-card".
    QStringList slotsOf(const QString& className)
    {
        QStringList out;
        const clsOpenDatabase& open = m_client->DataSystemObject()->OpenDataObject();
        // GetData counts from 1. The result is a flat list with three strings to a slot, so the
        // first slot is at 0 to 2 and the second starts at 3.
        for (int i = 1; i <= open.Count(); ++i) {
            qint32 id = 0;
            QString name;
            TimeValue start;
            qint32 ecard = 0;
            open.GetData(i, id, name, start, ecard);
            if (name == className)
                out << QString::number(id) << CbasGeneral::FormatTime(start, QStringLiteral("hh:nn:ss"))
                    << QString::number(ecard);
        }
        return out;
    }
    static QStringList texts(const PrintTest::TestPrinter& printer)
    {
        QStringList out;
        for (const PrintTest::DrawnText& t : printer.texts)
            out << t.text;
        return out;
    }

    QTemporaryDir m_dir;
};

TEST_F(PrintDeskEndToEnd, ReceptionSheetsAndEnvelopeLabelsShowTheSlots)
{
    ASSERT_TRUE(join());
    // The slots reach the client over the line, so they may not be there yet when join() returns.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return !slotsOf(QStringLiteral("M21A")).isEmpty(); }));
    const QStringList m21a = slotsOf(QStringLiteral("M21A"));
    // Three strings are one whole slot, which the label checks below index directly.
    ASSERT_GE(m21a.size(), 3);
    EXPECT_NE(m21a.at(2), QStringLiteral("0")) << "the slots were given e-card numbers";

    InstalledPrinterCatalogue catalogue;
    const QString sheetPdf = m_dir.filePath(QStringLiteral("sheets.pdf"));
    const QString labelPdf = m_dir.filePath(QStringLiteral("labels.pdf"));
    catalogue->addPdfPrinter(QStringLiteral("Desk"), sheetPdf);

    PrintTest::TestPrinter sheets(sheetPdf);
    m_facade->ShowPrintOpenSheet();
    auto* sheetWindow = m_mainForm.findChild<frmOpenSheet*>();
    ASSERT_NE(sheetWindow, nullptr);
    sheetWindow->setPrintDevice(&sheets);
    // The class list is used with this range option, and only M21A is ticked in it, so the sheet
    // should fit the single page checked below.
    sheetWindow->findChild<QRadioButton*>(QStringLiteral("optRange1"))->setChecked(true);
    auto* classes = sheetWindow->findChild<QListWidget*>(QStringLiteral("lstRange"));
    const QList<QListWidgetItem*> found = classes->findItems(QStringLiteral("M21A"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    found.first()->setCheckState(Qt::Checked);
    sheetWindow->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QApplication::processEvents();
    for (const QString& text : m21a)
        EXPECT_TRUE(texts(sheets).contains(text)) << text.toStdString();
    EXPECT_EQ(PrintTest::readPdf(sheetPdf).size(), 1);

    // The same printer now writes to another file, so the labels do not overwrite the sheets and
    // their pages can be counted apart.
    catalogue->pdfFiles[0] = labelPdf;
    m_facade->references().messageBox = [](QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                            QMessageBox::StandardButtons) { return QMessageBox::Ok; };
    // The recorder's own path is not the one examined: the page count below is read from labelPdf,
    // the catalogue's file.
    PrintTest::TestPrinter labels(m_dir.filePath(QStringLiteral("unused.pdf")));
    // Delivers pending deletions, so a closed sheet window is gone before the label window opens.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_facade->ShowLabelPrint();
    auto* labelWindow = m_mainForm.findChild<frmLabelPrint*>();
    ASSERT_NE(labelWindow, nullptr);
    labelWindow->setPrintDevice(&labels);
    auto* type = labelWindow->findChild<QComboBox*>(QStringLiteral("cboType"));
    type->setCurrentIndex(3);
    // setCurrentIndex() does not emit activated(), which Qt sends only for a choice made by the
    // user, so the test emits it itself to have the window react to the new type.
    emit type->activated(3);
    labelWindow->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QApplication::processEvents();
    const QStringList printed = texts(labels);
    // Labels put the ID in round brackets and the card number in angle brackets, with the start
    // time bare: ID 12 with card 7001 would be "(12)" and "<7001>".
    EXPECT_TRUE(printed.contains(u'(' + m21a.at(0) + u')'));
    EXPECT_TRUE(printed.contains(m21a.at(1)));
    EXPECT_TRUE(printed.contains(u'<' + m21a.at(2) + u'>'));
    EXPECT_GE(PrintTest::readPdf(labelPdf).size(), 1);
}

} // namespace
