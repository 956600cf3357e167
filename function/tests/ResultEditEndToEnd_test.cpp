/*
 * Sends result corrections from the two edit windows through a real server and follows them into
 * its Change.dat and back to the client. The first half corrects one runner and also checks the
 * preview and the operation log; the second collects two corrections in a list and sends them on
 * closing. The helpers find a window under m_mainForm and work its fields and buttons by object
 * name.
 */
#include "FacadeOnServer.h"

#include <common/CbasGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <function/edit/frmEditResult.h>
#include <function/edit/frmRunnerEdit.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>

namespace {

class ResultEditEndToEnd : public FacadeOnServer {
protected:
    ResultEditEndToEnd() : FacadeOnServer(QStringLiteral("ResultEditTest")) {}
    template <typename Window>
    Window* window()
    {
        // Deferred deletions are flushed by an explicit request, since the plain call does not
        // deliver them outside an event loop. A closed window would otherwise still be found
        // below.
        QApplication::sendPostedEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto all = m_mainForm.findChildren<Window*>();
        return all.isEmpty() ? nullptr : all.constLast();
    }
    static void type(QWidget* w, const char* box, const QString& text)
    {
        // insert() adds at the cursor, hence the clear() first. It also goes through the field's
        // validator, which setText() bypasses.
        auto* edit = w->findChild<QLineEdit*>(QString::fromLatin1(box));
        edit->clear();
        edit->insert(text);
    }
    static void click(QWidget* w, const char* button)
    {
        w->findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
    }
    const clsMainData& mainData() { return m_client->DataSystemObject()->MainDataObject(); }
    QStringList journalLines() const
    {
        return readAll(m_server.file(QStringLiteral("Change.dat"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

} // namespace

TEST_F(ResultEditEndToEnd, CorrectionsReachTheJournalAndComeBack)
{
    ASSERT_TRUE(join());
    m_facade->ShowRunnerEdit(1001);
    QPointer<frmRunnerEdit> edit = window<frmRunnerEdit>();
    ASSERT_FALSE(edit.isNull());
    type(edit, "txtResult", "10:45:00");
    // The clock time 10:45:00 shows as 00:45:00 elapsed, which fits a 10:00:00 start. The journal
    // below still keeps the time as typed.
    const QString preview = edit->findChild<QLineEdit*>(QStringLiteral("txtData4"))->text();
    EXPECT_EQ(preview, "00:45:00");
    click(edit, "cmdOKclose");

    EXPECT_TRUE(ServerProcess::waitFor([&] { return mainData().RunnerData(1001)->Result() == preview; }))
        << mainData().RunnerData(1001)->Result().toStdString();
    // Read once without polling, so this relies on Change.dat being written by the time the result
    // is back at the client.
    EXPECT_EQ(journalLines().value(journalLines().size() - 1), "計セン記録変更,1001,10:45:00,*");
    const QString comment = QStringLiteral("1001,【計セン記録変更】 (1001) ")
        + CbasGeneral::CleanFieldValue(mainData().RunnerData(1001)->Namae()) + QStringLiteral(" [記録]10:45:00");
    EXPECT_TRUE(ServerProcess::waitFor(
        [&] { return readAll(m_server.file(QStringLiteral("Operation.log"))).contains(comment); })) << readAll(m_server.file(QStringLiteral("Operation.log"))).right(300).toStdString();
    // The QPointer turns null only when the window is destroyed, so merely hiding it would fail
    // here.
    EXPECT_TRUE(edit.isNull());

    m_facade->ShowResultEdit();
    frmEditResult* list = window<frmEditResult>();
    ASSERT_NE(list, nullptr);
    for (const auto& [id, value] : {std::pair{"1002", "DNF"}, std::pair{"1003", "0:50:00"}}) {
        type(list, "txtID", QString::fromLatin1(id));
        click(list, "cmdIDCheck");
        type(list, "txtResult", QString::fromLatin1(value));
        click(list, "cmdAdd");
    }
    ASSERT_EQ(list->Entries().size(), 2);
    click(list, "cmdOKclose");
    // Waits for the second entry; the check on 1002 at the end relies on the records arriving in
    // the order they were added.
    EXPECT_TRUE(ServerProcess::waitFor([&] { return mainData().RunnerData(1003)->Result() == u"00:50:00"; }));
    const QStringList lines = journalLines();
    EXPECT_EQ(lines.mid(lines.size() - 2),
              (QStringList{"計セン記録変更,1002,DNF,*", "計セン記録変更,1003,0:50:00,*"}));
    EXPECT_EQ(mainData().RunnerData(1002)->Result(), "DNF");
}
