/*
 * Prints the reception paperwork for open slots: ruled lists per class, optionally each preceded
 * by a two-part stub sheet, or a blank form for substitute runners. ClassesWithSlots finds the
 * classes that have slots and ClassSlots lists one class's slots in start order, which printing
 * cuts into blocks of one sheet each. Page draws a sheet without looking at the result of each
 * call, while Sheets holds back page feeds and hands on the device's status. Print ends the
 * document on success and kills it on failure.
 */
#include "basPrintOpenSheet.h"

#include "PrintJobParts.h"

#include <common/CbasGeneral.h>
#include <common/print/CbasPrinter.h>
#include <common/print/CclsPrintPaper.h>
#include <common/print/PrintDevice.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsOpenDatabase.h>
#include <data/text/basCommonData.h>

#include <algorithm>
#include <set>

namespace basPrintOpenSheet {
namespace {

constexpr float PageWidth = 180;
constexpr float PageHeight = 266;
constexpr float Margin = 15;
constexpr float RowHeight = 7;
constexpr float HeadingHeight = 8;
// The rows fill 7 to 259 mm: 252 / 7 = 36 rows, with a 7 mm band left for the headings above and
// below.
constexpr float FooterTop = 259;
constexpr int RuleWidth = 4;

using PrintJobParts::Black;
using PrintJobParts::font;

const PrintFont FontA = font("ＭＳ Ｐゴシック", 14);
const PrintFont FontB = font("ＭＳ Ｐ明朝", 12);
const PrintFont FontC = font("ＭＳ Ｐゴシック", 12);
const PrintFont FontD = font("ＭＳ Ｐ明朝", 9);
const PrintFont FontE = font("ＭＳ Ｐゴシック", 9);

enum Align { Left = 0, Centre = 1, Right = 2 };

using PrintJobParts::timeText;

// One heading or footer cell: its text and the columns it spans.
struct Cell {
    const char* text;
    float x1;
    float x2;
};

// Draws on one virtual page of the job; every drawing is checked once, when
// the sheet is fed or the document ends.
class Page {
public:
    Page(PrintDevice& device, CclsPrintPaper& paper) : m_device(device), m_paper(paper) {}

    void text(const QString& text, const PrintFont& f, float x1, float x2, float y, float height, int align = Centre,
              bool cut = false)
    {
        (void)m_paper.PrintText(text, f, x1, y, x2 - x1, height, align, 1, false, 0, Black, cut);
    }
    void frame(float x1, float x2)
    {
        m_device.setDrawWidth(RuleWidth);
        (void)m_paper.DrawBox(x1, 0, x2 - x1, PageHeight, Black, false);
        (void)m_paper.DrawLine(x1, RowHeight, x2 - x1, 0, Black);
        (void)m_paper.DrawLine(x1, FooterTop, x2 - x1, 0, Black);
        m_device.setDrawWidth(1);
    }
    // A short column runs from 7 to 259 mm and leaves the heading and footer bands open, so that
    // one text can span two columns there, as the class name does on the stub.
    void column(float x, bool fullHeight)
    {
        m_device.setDrawWidth(1);
        if (fullHeight)
            (void)m_paper.DrawLine(x, 0, 0, PageHeight, Black);
        else
            (void)m_paper.DrawLine(x, RowHeight, 0, FooterTop - RowHeight, Black);
    }
    // Row lines y = 7 × i for i = 1 to 37; the first and the last are the
    // frame's rules, drawn thick by frame().
    void rowLines(float x1, float x2)
    {
        m_device.setDrawWidth(1);
        for (int i = 2; i <= RowsPerPage; ++i)
            (void)m_paper.DrawLine(x1, RowHeight * float(i), x2 - x1, 0, Black);
    }
    void headings(const QList<Cell>& cells, float y)
    {
        for (const Cell& c : cells)
            text(QString::fromUtf8(c.text), FontA, c.x1, c.x2, y, HeadingHeight);
    }

private:
    PrintDevice& m_device;
    CclsPrintPaper& m_paper;
};

// Row 0 is the heading band, so slots start at row 1, 7 mm down; row 36 starts at 252 and ends on
// the footer rule.
float rowTop(int row)
{
    return RowHeight * float(row);
}

void idCell(Page& page, qint32 id, float y, bool withGsys)
{
    if (!withGsys) {
        page.text(QString::number(id), FontC, 0, 18.5f, y, RowHeight);
        return;
    }
    // The number ends at 11.5 mm and the check part begins there, so the two read as one: ID 123
    // with a checksum of 7 gives "123-07".
    page.text(QString::number(id), FontC, 0, 11.5f, y, RowHeight, Right);
    page.text(u'-' + QStringLiteral("%1").arg(basCommonData::GsysCheckSum(id), 2, 10, QLatin1Char('0')), FontD,
              11.5f, 18.5f, y + 0.4f, RowHeight, Left);
}

// Fills in ID, class, start and, in the e-card layout, the card number; the other columns stay
// empty. block must hold at most RowsPerPage slots, as rows are placed with no test against the
// footer.
void receptionPage(Page& page, const QList<OpenSlot>& block, bool useEcard, bool withGsys)
{
    page.frame(0, PageWidth);
    page.rowLines(0, PageWidth);
    if (useEcard) {
        for (float x : {19.0f, 36.0f, 74.0f, 107.0f, 140.0f, 160.0f})
            page.column(x, true);
        // The edges repeat the column lines above; change the two together, along with the
        // positions in the row loop.
        const QList<Cell> cells{{"ＩＤ", 0, 19},          {"クラス", 19, 36},   {"ふりがな", 36, 74},
                                {"名前", 74, 107},        {"所属", 107, 140},   {"スタート", 140, 160},
                                {"Ｅカード", 160, 180}};
        page.headings(cells, 0);
        page.headings(cells, FooterTop);
    } else {
        for (float x : {20.0f, 40.0f, 85.0f, 120.0f, 160.0f})
            page.column(x, true);
        const QList<Cell> cells{{"ＩＤ", 0, 20},   {"クラス", 20, 40},  {"ふりがな", 40, 85},
                                {"名前", 85, 120}, {"所属", 120, 160}, {"スタート", 160, 180}};
        page.headings(cells, 0);
        page.headings(cells, FooterTop);
    }
    for (int i = 0; i < block.size(); ++i) {
        const OpenSlot& slot = block.at(i);
        const float y = rowTop(i + 1);
        idCell(page, slot.id, y, withGsys);
        if (useEcard) {
            page.text(slot.className, FontB, 19, 36, y, RowHeight, Centre, true);
            page.text(timeText(slot.startTime), FontB, 140, 160, y, RowHeight);
            if (slot.ecard != 0)
                page.text(QString::number(slot.ecard), FontB, 160, 180, y, RowHeight);
        } else {
            page.text(slot.className, FontB, 20, 40, y, RowHeight);
            page.text(timeText(slot.startTime), FontB, 160, 180, y, RowHeight);
        }
    }
}

// Sets two lists of the same slots on one sheet, 0 to 85 mm for the reception and 95 to 180 mm for
// the start, with a 10 mm gap between. A slot has the same row in both; only ID and start are
// filled in.
void stubPage(Page& page, const QList<OpenSlot>& block, const QString& className, bool useEcard)
{
    page.frame(0, 85);
    page.frame(95, PageWidth);
    page.rowLines(0, 85);
    page.rowLines(95, PageWidth);
    page.column(20, false);
    page.column(40, true);
    // The right-hand list: the start's copy, with e-card column or without.
    const float rightId = useEcard ? 108 : 115;
    // The e-card column takes 20 mm, so ID, start and name shrink from 20, 20 and 45 mm to 13, 17
    // and 35.
    const float rightStart = useEcard ? 125 : 135;
    page.column(rightId, false);
    page.column(rightStart, true);
    if (useEcard)
        page.column(145, true);

    page.text(className, FontA, 0, 40, 0, HeadingHeight, Centre, true);
    page.text(QStringLiteral("名前"), FontA, 40, 85, 0, HeadingHeight);
    page.text(className, FontE, 0, 20, FooterTop, HeadingHeight, Centre, true);
    page.text(QStringLiteral("受付控え"), FontD, 20, 40, FooterTop, HeadingHeight);
    page.text(QStringLiteral("名前"), FontA, 40, 85, FooterTop, HeadingHeight);
    if (useEcard) {
        page.text(className, FontA, 95, 125, 0, HeadingHeight, Centre, true);
        page.text(QStringLiteral("Ｅカード"), FontA, 125, 145, 0, HeadingHeight);
        page.text(QStringLiteral("名前"), FontA, 145, 180, 0, HeadingHeight);
        // The footer texts can meet at 110 rather than at rightId, as the short column line does
        // not reach the footer band.
        page.text(className, FontE, 95, 110, FooterTop, HeadingHeight, Centre, true);
        page.text(QStringLiteral("スタート用"), FontD, 110, 125, FooterTop, HeadingHeight);
        page.text(QStringLiteral("Ｅカード"), FontA, 125, 145, FooterTop, HeadingHeight);
        page.text(QStringLiteral("名前"), FontA, 145, 180, FooterTop, HeadingHeight);
    } else {
        page.text(className, FontA, 95, 135, 0, HeadingHeight, Centre, true);
        page.text(QStringLiteral("名前"), FontA, 135, 180, 0, HeadingHeight);
        page.text(className, FontE, 95, 115, FooterTop, HeadingHeight, Centre, true);
        page.text(QStringLiteral("スタート用"), FontD, 115, 135, FooterTop, HeadingHeight);
        page.text(QStringLiteral("名前"), FontA, 135, 180, FooterTop, HeadingHeight);
    }
    for (int i = 0; i < block.size(); ++i) {
        const OpenSlot& slot = block.at(i);
        const float y = rowTop(i + 1);
        const QString id = QString::number(slot.id);
        const QString start = timeText(slot.startTime);
        page.text(id, FontA, 0, 20, y, RowHeight);
        page.text(start, FontB, 20, 40, y, RowHeight);
        page.text(id, FontA, 95, rightId, y, RowHeight);
        page.text(start, FontB, rightId, rightStart, y, RowHeight);
    }
}

void pinchRunnerForm(Page& page)
{
    page.frame(0, PageWidth);
    page.rowLines(0, PageWidth);
    for (float x : {25.0f, 50.0f, 90.0f, 130.0f})
        page.column(x, true);
    const QList<Cell> cells{{"ＩＤ", 0, 25},
                            {"クラス", 25, 50},
                            {"申込済氏名", 50, 90},
                            {"代走者氏名", 90, 130},
                            {"代走者所属", 130, 180}};
    page.headings(cells, 0);
    page.headings(cells, FooterTop);
}

// Sheets are fed only before something is drawn on the next one, so no
// blank sheet follows the last block whatever the class list holds.
class Sheets {
public:
    explicit Sheets(PrintDevice& device) : m_device(device) {}
    // Only notes that a feed is due. For two pages the calls run draw, next, draw, next: the
    // second draw feeds once and the last note is never acted on, which gives two sheets.
    void next()
    {
        if (m_drawn)
            m_pending = true;
    }
    // Call this before each page and stop if it fails. When no feed is due it returns the device's
    // present status.
    Status beforeDrawing()
    {
        m_drawn = true;
        if (!m_pending)
            return m_device.status();
        m_pending = false;
        return m_device.NewPage();
    }

private:
    PrintDevice& m_device;
    bool m_drawn = false;
    bool m_pending = false;
};

// A class that is missing or throws on reading counts as one without e-cards, so its sheets still
// print, in the layout without that column.
bool classUsesEcard(const clsMainData& mainData, qint32 classIndex)
{
    try {
        const auto classData = mainData.ClassData(classIndex);
        return classData && classData->UseEcard();
    } catch (const std::exception&) {
        return false;
    }
}

// A null string marks a class that cannot be read. ClassesWithSlots tests isNull(), so a name that
// is empty but not null still counts as a class.
QString classNameOf(const clsMainData& mainData, qint32 classIndex)
{
    try {
        const auto classData = mainData.ClassData(classIndex);
        return classData ? classData->ClassName() : QString();
    } catch (const std::exception&) {
        return QString();
    }
}

// Sheets come class by class in the order of classIndexes. At 36 rows a page, 80 slots give blocks
// of 36, 36 and 8, hence three sheets, or six with the stubs; a class without slots prints
// nothing.
Status printReception(const clsMainData& mainData, const clsOpenDatabase& openData, PrintDevice& device,
                      CclsPrintPaper& paper, PrintType type, const QList<qint32>& classIndexes, bool withGsys)
{
    Page page(device, paper);
    Sheets sheets(device);
    for (qint32 classIndex : classIndexes) {
        const QList<OpenSlot> classSlots = ClassSlots(mainData, openData, classIndex);
        const bool useEcard = classUsesEcard(mainData, classIndex);
        const QString className = classNameOf(mainData, classIndex);
        for (qsizetype first = 0; first < classSlots.size(); first += RowsPerPage) {
            const QList<OpenSlot> block = classSlots.mid(first, RowsPerPage);
            // The stub goes out just ahead of the reception sheet for the same block, so the pair
            // lists the same slots.
            if (type == ReceptionWithStub) {
                if (Status s = sheets.beforeDrawing(); !s)
                    return s;
                stubPage(page, block, className, useEcard);
                sheets.next();
            }
            if (Status s = sheets.beforeDrawing(); !s)
                return s;
            receptionPage(page, block, useEcard, withGsys);
            sheets.next();
        }
    }
    // No beforeDrawing() follows the last page, so the status after its drawing is picked up here.
    return device.status();
}

} // namespace

QList<qint32> ClassesWithSlots(const clsMainData& mainData, const clsOpenDatabase& openData)
{
    // The set drops repeats, as several slots can name the same class; the order of the result
    // comes from the walk over the class list below.
    std::set<qint32> named;
    for (int i = 1; i <= openData.Count(); ++i) {
        qint32 id = 0;
        QString className;
        TimeValue start;
        qint32 ecard = 0;
        openData.GetData(i, id, className, start, ecard);
        // A slot of a class that is not in the class list has no class to
        // be listed under.
        if (const qint32 index = mainData.ClassIndex(className); index > 0)
            named.insert(index);
    }
    QList<qint32> out;
    for (qint32 index = 1; index <= mainData.ClassCount(); ++index)
        if (named.count(index) > 0 && !classNameOf(mainData, index).isNull())
            out << index;
    return out;
}

QList<OpenSlot> ClassSlots(const clsMainData& mainData, const clsOpenDatabase& openData, qint32 classIndex)
{
    struct Numbered {
        OpenSlot slot;
        int position;
    };
    std::vector<Numbered> found;
    for (int i = 1; i <= openData.Count(); ++i) {
        OpenSlot slot;
        openData.GetData(i, slot.id, slot.className, slot.startTime, slot.ecard);
        // The second test keeps a classIndex of 0 or less from matching slots whose class is not
        // in the class list.
        if (mainData.ClassIndex(slot.className) == classIndex && classIndex > 0)
            found.push_back({slot, i});
    }
    std::sort(found.begin(), found.end(), [](const Numbered& a, const Numbered& b) {
        if (a.slot.startTime.milliseconds() != b.slot.startTime.milliseconds())
            return a.slot.startTime.milliseconds() < b.slot.startTime.milliseconds();
        // Of two slots with the same start the later one in the database comes first: position 8
        // before 3. Positions are unique, so the order is fixed although std::sort is not stable.
        return a.position > b.position;
    });
    QList<OpenSlot> out;
    for (const Numbered& n : found)
        out << n.slot;
    return out;
}

// A null printer means the current one. PinchRunnerForm prints a single page and ignores
// classIndexes and withGsys.
Status Print(const clsMainData& mainData, const clsOpenDatabase& openData, PrintDevice* printer, int paperCode,
             PrintType type, const QList<qint32>& classIndexes, bool withGsys)
{
    PrintDevice& device = printer ? *printer : CbasPrinter::CurrentPrinter();
    device.setDocumentName(QStringLiteral("受付用紙"));
    CclsPrintPaper paper(&device);
    Status status = paper.Init(paperCode, 1, Margin, Margin, PageWidth, PageHeight);
    if (status) {
        if (type == PinchRunnerForm) {
            Page page(device, paper);
            pinchRunnerForm(page);
            status = device.status();
        } else {
            status = printReception(mainData, openData, device, paper, type, classIndexes, withGsys);
        }
    }
    // Setup and drawing failures both end here: the job is killed, and the caller gets the status
    // that failed.
    if (!status) {
        device.KillDoc();
        return status;
    }
    return device.EndDoc();
}

} // namespace basPrintOpenSheet
