/*
 * Drives a bunch of finish records through packages and operator corrections, then compares the
 * finish-time reports it raised and the rows it ended with. Small helpers build the steps, run()
 * applies them in order, and a ReportLog set as the bunch's parent turns each report into text.
 * IDs and times behave as two columns ordered by key and paired row by row, so a blank put into
 * one column shifts it against the other. The last two tests look at those keys and at the entries
 * behind the rows directly.
 */
#include "clsBunchData_p.h"
#include "clsPackageData.h"

#include <common/CbasGeneral.h>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>
#include <tests/support/QtPrinters.h>

namespace {

// Every finish-time report of a bunch, as "ID=hh:nn:ss.mmm" for a set and
// "ID=clear" for a clear; a report from a station other than this one is
// marked "(other)".
class ReportLog : public clsBunchOwner {
public:
    void RaiseFinishTime(bool isActive, const QString& id, TimeValue finishTime, qint32 msec) override
    {
        QString text = id + u'=';
        // Both parts must be zero for a clear; a zero time with milliseconds left would be logged
        // as a time.
        if (finishTime.isZero() && msec == 0)
            text += QStringLiteral("clear");
        else
            text += CbasGeneral::FormatTime(finishTime, QStringLiteral("hh:nn:ss")) + QStringLiteral(".%1").arg(msec, 3, 10, QLatin1Char('0'));
        if (!isActive)
            text += QStringLiteral(" (other)");
        reports << text;
    }
    QStringList reports;
};

// A package line: type, start number, "mmm:ss", milliseconds.
QString line(char type, const QString& startNo, const QString& minutes, int msec)
{
    // The widths are 1 + 2 + 6 + 6 + 4 + 3 = 22 characters: 'A', "000001", "200:11" and 530 give
    // "A00000001200:11.530100". An empty start number or time becomes six blanks, which keeps the
    // later fields in their places. The minutes run past the hour, so 200:11 is 03:20:11.
    return QString(QLatin1Char(type)) + QStringLiteral("00") + startNo.leftJustified(6, u' ') + minutes.rightJustified(6, u' ')
           + QStringLiteral(".%1").arg(msec, 3, 10, QLatin1Char('0')) + QStringLiteral("100");
}

// One action on the bunch. ok is the status expected of an edit, and active tells whether this
// station raised it; refused() and fromOther() turn these over for a single step.
struct Step {
    enum Kind { Package, Insert, DeleteID, DeleteTime, EditID, EditTime } kind;
    int number = 0; // the package's serial number, or the row
    QString text;   // the package line, or the edit's new value
    bool ok = true;
    bool active = true;
};

// Without minutes the time field is blank, as the B lines in the tables use it.
Step pkg(int serial, char type, const QString& startNo, const QString& minutes = QString(), int msec = 0)
{
    return {Step::Package, serial, line(type, startNo, minutes, msec)};
}
Step insert(int row) { return {Step::Insert, row, QString()}; }
Step deleteID(int row) { return {Step::DeleteID, row, QString()}; }
Step deleteTime(int row) { return {Step::DeleteTime, row, QString()}; }
Step editID(int row, const QString& value) { return {Step::EditID, row, value}; }
Step editTime(int row, const QString& value) { return {Step::EditTime, row, value}; }
Step refused(Step step)
{
    step.ok = false;
    return step;
}
Step fromOther(Step step)
{
    step.active = false;
    return step;
}

// The rows as "ID time", an invalid side in brackets, "!" after a bunch
// that is not regular.
QStringList rowsOf(const clsBunchData& bunch)
{
    // The times are written without milliseconds here, so only the reports show whether those were
    // kept.
    QStringList rows;
    // Rows count from 1, and within this range RecordData has a value to dereference.
    for (int i = 1; i <= bunch.RecordCount(); ++i) {
        const clsRecordData record = *bunch.RecordData(i);
        const QString id = record.IDData->IsRegular() ? record.IDData->Value() : u'[' + record.IDData->Value() + u']';
        const QString time = record.TimeData->IsRegular() ? record.TimeData->ToString() : u'[' + record.TimeData->ToString() + u']';
        rows << id + u' ' + time;
    }
    if (!bunch.IsRegular())
        rows << QStringLiteral("!");
    return rows;
}

void run(clsBunchData& bunch, const std::vector<Step>& steps)
{
    for (size_t n = 0; n < steps.size(); ++n) {
        SCOPED_TRACE(n + 1);
        const Step& step = steps[n];
        // A package step returns no status, so it keeps this success and passes the check after
        // the switch.
        Status status = Status::success();
        switch (step.kind) {
        case Step::Package: {
            auto package = std::make_shared<clsPackageData>();
            package->setSerialNumber(step.number);
            // A failed assertion leaves only run(): the remaining steps are skipped, and the
            // caller still goes on to its own comparisons.
            ASSERT_TRUE(package->setPackageData(step.text).ok());
            bunch.AddPackage(step.active, package, QStringLiteral("memo ") + package->StartNo().trimmed());
            break;
        }
        case Step::Insert: status = bunch.InsertRecord(step.active, step.number); break;
        case Step::DeleteID: status = bunch.DeleteID(step.active, step.number); break;
        case Step::DeleteTime: status = bunch.DeleteTime(step.active, step.number); break;
        case Step::EditID: status = bunch.EditID(step.active, step.number, step.text, QStringLiteral("edited")); break;
        case Step::EditTime: status = bunch.EditTime(step.active, step.number, step.text); break;
        }
        EXPECT_EQ(status.ok(), step.ok) << qPrintable(status.error());
    }
}

const QString A1 = QStringLiteral("000001");
const QString A2 = QStringLiteral("000002");
const QString A3 = QStringLiteral("000003");

// Packages and corrections in order, with every report the bunch makes and
// the rows it ends with.
TEST(clsBunchData, PackagesAndEditsReportFinishTimes)
{
    struct Row {
        const char* name;
        // The serial numbers of the markers around the bunch. A bottom of 0 means no closing
        // marker yet, which makes it the latest bunch.
        int top;
        int bottom;
        std::vector<Step> steps;
        QStringList reports;
        QStringList rows;
    };
    // A bunch is regular while the two sides of each row are both valid or both invalid, and
    // finish times are reported only then. With 000001 to 000003 in place, deleteTime(2)
    // invalidates 03:20:15 and puts a blank ID beside it. 000002 moves on to 03:20:20 and 000003
    // onto a blank time, so the bunch turns irregular and nothing is reported. deleteID(1) works
    // the other way round: a blank time goes in at row 1, 03:20:11 moves to 000002, and the blank
    // of the B line ends beside a blank ID, so the bunch settles and reports.
    const Row rows[] = {
        {"only A lines report as they come", 0, 0,
         {pkg(1, 'A', A1, "200:11", 530), fromOther(pkg(2, 'A', A2, "200:15", 10))},
         {"000001=03:20:11.530", "000002=03:20:15.010 (other)"},
         {"000001 03:20:11", "000002 03:20:15"}},
        {"a B line waits until its time is typed, then every row reports", 0, 0,
         {pkg(1, 'A', A1, "200:11", 530), pkg(2, 'B', A2), pkg(3, 'A', A3, "200:30", 5), editTime(2, "３：２０：２０")},
         {"000001=03:20:11.530", "000001=03:20:11.530", "000002=03:20:20.000", "000003=03:20:30.005"},
         {"000001 03:20:11", "000002 03:20:20", "000003 03:20:30"}},
        {"a time typed over a regular row reports it and keeps the milliseconds", 0, 0,
         {pkg(1, 'A', A1, "200:11", 530), editTime(1, "3:21:00")},
         {"000001=03:20:11.530", "000001=03:21:00.530"},
         {"000001 03:21:00"}},
        {"a time that is no time changes nothing", 0, 0,
         {pkg(1, 'B', A1), refused(editTime(1, "3:2x"))},
         {},
         {"000001 [--:--:--]", "!"}},
        {"deleting a time moves the IDs down one row onto a blank at the end", 0, 0,
         {pkg(1, 'A', A1, "200:11", 0), pkg(2, 'A', A2, "200:15", 0), pkg(3, 'A', A3, "200:20", 0), deleteTime(2)},
         {"000001=03:20:11.000", "000002=03:20:15.000", "000003=03:20:20.000"},
         {"000001 03:20:11", "[------] [03:20:15]", "000002 03:20:20", "000003 [--:--:--]", "!"}},
        {"deleting the time of a row without ID adds no row and settles the bunch", 0, 0,
         {pkg(1, 'C', QString(), "200:11", 0), deleteTime(1)},
         {},
         {"[------] [03:20:11]"}},
        {"deleting an ID clears it while irregular; the times moved down settle the bunch", 0, 0,
         {pkg(1, 'A', A1, "200:11", 0), pkg(2, 'B', A2), deleteID(1)},
         {"000001=03:20:11.000", "000001=clear", "000002=03:20:11.000"},
         {"[000001] [--:--:--]", "000002 03:20:11", "[------] [--:--:--]"}},
        {"an edited ID clears the old one before the new one reports", 0, 0,
         {pkg(1, 'A', A1, "200:11", 0), editID(1, "000009")},
         {"000001=03:20:11.000", "000001=clear", "000009=03:20:11.000"},
         {"000009 03:20:11"}},
        {"an ID typed over a blank time reports a cleared time", 0, 0,
         {pkg(1, 'A', A1, "200:11", 0), insert(1), editID(1, "")},
         {"000001=03:20:11.000", "------=clear", "=clear"},
         {" [--:--:--]", "000001 03:20:11", "!"}},
        {"a blank row goes before the first", 5, 9,
         {pkg(6, 'A', A1, "200:11", 0), insert(1)},
         {"000001=03:20:11.000"},
         {"[------] [--:--:--]", "000001 03:20:11"}},
        {"a blank row at the end of a closed bunch", 5, 9,
         {pkg(6, 'A', A1, "200:11", 0), insert(2)},
         {"000001=03:20:11.000"},
         {"000001 03:20:11", "[------] [--:--:--]"}},
        {"no blank row at the end of the latest bunch", 5, 0,
         {pkg(6, 'A', A1, "200:11", 0), insert(2)},
         {"000001=03:20:11.000"},
         {"000001 03:20:11"}},
        {"rows the bunch does not have", 0, 9,
         {refused(insert(1)), pkg(1, 'A', A1, "200:11", 0), refused(insert(3)), refused(insert(0)), refused(deleteID(2)),
          refused(deleteTime(0)), refused(editID(2, "7")), refused(editTime(-1, "3:00:00"))},
         {"000001=03:20:11.000"},
         {"000001 03:20:11"}},
        {"a package of an unknown type is a row with no valid side", 0, 0,
         {pkg(1, 'X', A1, "200:11", 0), pkg(2, 'A', A2, "200:15", 0)},
         {"000002=03:20:15.000"},
         {"[] []", "000002 03:20:15"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ReportLog log;
        clsBunchData bunch;
        // The log must be the parent before the first step, since the reports are raised while the
        // steps run.
        bunch.setParentControl(&log);
        // The markers come before the steps as well: a blank row at either end takes its key from
        // them, and a bottom of 0 turns a blank at the end into a step that succeeds but adds no
        // row.
        bunch.setTopSyncSerial(row.top);
        bunch.setBottomSyncSerial(row.bottom);
        run(bunch, row.steps);
        EXPECT_EQ(log.reports, row.reports);
        EXPECT_EQ(rowsOf(bunch), row.rows);
    }
}

// Keys decide the rows: blanks get keys between their neighbours, appended
// ones 999999, and a new entry goes before an equal key.
TEST(clsBunchData, BlanksTakeKeysBetweenTheirNeighbours)
{
    ReportLog log;
    clsBunchData bunch;
    bunch.setParentControl(&log);
    bunch.setTopSyncSerial(4);
    bunch.setBottomSyncSerial(20);
    // Each insert sees the rows left by the one before. The keys start as 6 and 8; insert(1) gives
    // (4 + 6) / 2 = 5, insert(2) then falls between 5 and 6 at 5.5, and insert(5), one past the
    // four rows, gives (8 + 20) / 2 = 14.
    run(bunch, {pkg(6, 'A', A1, "200:11", 0), pkg(8, 'A', A2, "200:15", 0), insert(1), insert(2), insert(5)});
    const auto idKey = [&](int row) { return bunch.RecordData(row)->IDData->SerialNumber(); };
    const auto timeKey = [&](int row) { return bunch.RecordData(row)->TimeData->SerialNumber(); };
    // Halves like these are exact in binary, so the keys can be compared without a tolerance.
    EXPECT_EQ(idKey(1), 5.0) << "between the opening marker and the first";
    EXPECT_EQ(idKey(2), 5.5);
    EXPECT_EQ(idKey(5), 14.0) << "between the last and the next bunch's marker";
    EXPECT_EQ(timeKey(5), 14.0);

    // Two IDs deleted in turn each append a blank ID keyed 999999; the newer
    // sorts first, so the older stays last.
    clsBunchData two;
    two.setParentControl(&log);
    // Deleting the first ID puts a blank time in at row 1 and moves both times down. The second
    // time then needs a third row, whose ID is the appended blank.
    run(two, {pkg(1, 'A', A1, "200:11", 0), pkg(2, 'A', A2, "200:15", 0), deleteID(1)});
    // Kept to compare by identity: both blanks have the same key, so the key cannot tell the older
    // from the newer.
    auto first = two.RecordData(3)->IDData;
    run(two, {deleteID(2)});
    // Stops the test here if a row is missing, because row 4 is dereferenced below.
    ASSERT_EQ(two.RecordCount(), 4);
    EXPECT_EQ(two.RecordData(3)->IDData->SerialNumber(), clsBunchData::AppendKey);
    EXPECT_NE(two.RecordData(3)->IDData, first) << "the newer blank first";
    EXPECT_EQ(two.RecordData(4)->IDData, first);
}

TEST(clsBunchData, RecordsHandOutTheBunchsOwnEntries)
{
    ReportLog log;
    clsBunchData bunch;
    bunch.setParentControl(&log);
    run(bunch, {pkg(1, 'A', A1, "200:11", 0), pkg(2, 'A', A2, "200:15", 0)});
    // The record itself is a copy, but its IDData and TimeData point to the entries the bunch
    // holds, so the changes below reach the bunch.
    const clsRecordData record = *bunch.RecordData(2);
    record.IDData->setValue(QStringLiteral("000042"));
    record.TimeData->setIsRegular(false);
    EXPECT_EQ(bunch.RecordData(2)->IDData->Value(), QStringLiteral("000042"));
    // The flag was changed on the entry and not through an edit of the bunch, so the test asks for
    // the check itself. Row 2 now has a valid ID beside an invalid time, which makes the bunch
    // irregular.
    bunch.CheckRegular(true);
    EXPECT_FALSE(bunch.IsRegular()) << "the row changed through the record is the bunch's";
    // Rows outside 1 to RecordCount give an empty optional, on both sides of the range.
    EXPECT_FALSE(bunch.RecordData(3).has_value());
    EXPECT_FALSE(bunch.RecordData(0).has_value());
    EXPECT_EQ(bunch.PackageSet().size(), 2u);
}

} // namespace
