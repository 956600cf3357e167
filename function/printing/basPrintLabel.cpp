/*
 * Chooses the runners or open slots that get a label and prints them on A4 sheets. SelectIDs turns
 * a range, ticked classes or a search text into sorted IDs, and PrintLabels sets up the device,
 * has ComputeLayout fit the contents to the label and lets one Job draw label after label. For
 * EnvelopeOpen the IDs belong to the slots of openData, for the other types to the runners of
 * mainData, so both calls have to be given the same type.
 */
#include "basPrintLabel.h"

#include "PrintJobParts.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/print/CbasPrinter.h>
#include <common/print/PrintDevice.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsOpenDatabase.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace basPrintLabel {
namespace {

constexpr int A4 = 9;

using PrintJobParts::Black;
using PrintJobParts::font;

// Gives null both for an index below 1 and for one that makes ClassData throw, so the callers need
// a single test for a class that is not there.
std::shared_ptr<clsClassData> classOf(const clsMainData& mainData, qint32 classIndex)
{
    try {
        return classIndex > 0 ? mainData.ClassData(classIndex) : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

using PrintJobParts::timeText;

// One job: the printer set up, the fonts made for its scale.
class Job {
public:
    // The font sizes are those of a label at scale 1 and are multiplied by the scale, so the
    // letters shrink and grow with their boxes. Data, device and paper are held by reference and
    // must outlive the job; the layout is copied.
    Job(const clsMainData& mainData, const clsOpenDatabase& openData, PrintDevice& device, const LabelPaper& paper,
        LabelType type, bool classNameText, const Layout& layout)
        : m_data(mainData), m_open(openData), m_device(device), m_paper(paper), m_type(type),
          m_classNameText(classNameText), m_layout(layout)
    {
        const double s = layout.scale;
        m_fonts[0] = font("ＭＳ Ｐゴシック", 20 * s);
        m_fonts[1] = font("ＭＳ Ｐ明朝", 14 * s);
        m_fonts[2] = font("ＭＳ Ｐゴシック", 14 * s);
        m_fonts[3] = font("ＭＳ Ｐ明朝", 12 * s);
        m_hGap = paper.horizontalGap();
        m_vGap = paper.verticalGap();
    }

    void PrintOneLabel(int column, int row, qint32 id, bool withFrame)
    {
        const double width = m_paper.value(LabelPaper::Width);
        const double height = m_paper.value(LabelPaper::Height);
        // column and row count from 1. The physical offset is taken off because drawing positions
        // start at the printable area and not at the paper's edge: left 10, width 60, gap 2 and
        // offset 4 put column 2 at 10 + 62 - 4 = 68.
        m_x0 = m_paper.value(LabelPaper::Left) + (column - 1) * (width + m_hGap) - m_layout.offX;
        m_y0 = m_paper.value(LabelPaper::Top) + (row - 1) * (height + m_vGap) - m_layout.offY;
        if (withFrame)
            m_device.Line(m_x0, m_y0, m_x0 + width, m_y0 + height, Black, DrawTarget::LineShape::Box);
        if (m_type == EnvelopeOpen) {
            QString className;
            TimeValue start;
            qint32 ecard = 0;
            m_open.Find(id, className, start, ecard);
            text(className, 0, 2, 0, 30, 5, 0);
            text(timeText(start), 0, 34, 9.5, 20, 5, 2);
            text(u'(' + QString::number(id) + u')', 0, 5, 19, 20, 5, 0);
            if (ecard >= 1)
                text(u'<' + QString::number(ecard) + u'>', 0, 30, 19, 20, 5, 2);
            return;
        }
        // The ID is checked before RunnerData is asked for it. An unknown one still uses up its
        // place on the sheet, with nothing but the frame if that is wanted.
        if (!m_data.IsIDExist(id))
            return;
        const auto runner = m_data.RunnerData(id);
        const QString classText = m_classNameText ? runner->ClassName() : runner->LaneName();
        if (m_type == EnvelopeEntered) {
            text(classText, 1, 2, 0, 30, 4.5, 0);
            text(timeText(runner->StartTime()), 1, 34, 0, 20, 4.5, 2);
            text(runner->EntryNamae(), 0, 2, 9.5, 54, 6, 0);
            text(runner->Shozoku(), 3, 5, 20, 25, 3.5, 0);
            text(u'(' + QString::number(id) + u')', 3, 40, 20, 14, 3.5, 0);
            return;
        }
        const QString idText = m_type == CcWithGsys
            ? QString::number(id) + u'-' + QString::number(basCommonData::GsysCheckSum(id))
            : QString::number(id);
        text(idText, 0, 0, 0, 30, 5.5, 0);
        text(classText, 1, 2, 8, 30, 4.5, 0);
        text(timeText(runner->StartTime()), 1, 34, 8, 20, 4.5, 2);
        text(runner->EntryNamae(), 2, 2, 14, 54, 4.5, 0);
        text(runner->Shozoku(), 3, 5, 20, 40, 3.5, 0);
    }

private:
    // Positions and sizes are given on a grid of 54 by 24 units; scale, inset and the label's
    // corner are applied here. The result of the call is dropped, and PrintLabels asks the device
    // for its status once after the last label.
    void text(const QString& value, int fontIndex, double x, double y, double width, double height, int align)
    {
        const double s = m_layout.scale;
        (void)CbasPrinter::PrintTextInBox(value, m_fonts[fontIndex], float(m_x0 + m_layout.insetX + x * s),
                                          float(m_y0 + m_layout.insetY + y * s), float(width * s),
                                          float(height * s), align, 1, false, 0, Black, false, &m_device);
    }

    const clsMainData& m_data;
    const clsOpenDatabase& m_open;
    PrintDevice& m_device;
    const LabelPaper& m_paper;
    LabelType m_type;
    bool m_classNameText;
    Layout m_layout;
    PrintFont m_fonts[4];
    double m_hGap = 0;
    double m_vGap = 0;
    double m_x0 = 0;
    double m_y0 = 0;
};

} // namespace

// Fits the grid of 54 by 24 units that Job draws on into one label, as large as the width and the
// height both allow.
Layout ComputeLayout(const LabelPaper& paper, int offX, int offY)
{
    Layout layout;
    layout.offX = offX;
    layout.offY = offY;
    const double left = paper.value(LabelPaper::Left);
    const double top = paper.value(LabelPaper::Top);
    const double width = paper.value(LabelPaper::Width);
    const double height = paper.value(LabelPaper::Height);
    double insetX = 5;
    double insetY = 5;
    // Where the printer cannot reach the label's edge, the inset grows until the contents begin at
    // the printable area: left 0 and offX 8 give 8 in place of 5.
    if (left + insetX < offX)
        insetX = offX - left;
    if (top + insetY < offY)
        insetY = offY - top;
    // When the label's corner is printable, the margins of 5 scale along with the contents: 64 is
    // 54 + 2 * 5 and 34 is 24 + 2 * 5. Otherwise the insets are fixed and only the contents scale:
    // a label of 70 by 34 with insets 8 and 5 gives min(54 / 54, 24 / 24) = 1.
    if (left >= offX && top >= offY)
        layout.scale = std::min(width / 64, height / 34);
    else
        layout.scale = std::min((width - 2 * insetX) / 54, (height - 2 * insetY) / 24);
    // The smaller ratio leaves room in the other direction, and halving it centres the contents:
    // 96 by 34 has scale 1 and the insets 21 and 5.
    layout.insetX = (width - 54 * layout.scale) / 2;
    layout.insetY = (height - 24 * layout.scale) / 2;
    return layout;
}

// A text that reads as a number is compared with the ID alone and never with the names.
bool Matches(const clsRunnerData& runner, const QString& text)
{
    if (const std::optional<double> number = NumberText::readNumber(text)) {
        const double rounded = NumberText::roundHalfEven(*number);
        // The range is tested first, so the cast is only made for a value that qint32 can hold.
        return std::fabs(rounded) < 2147483648.0 && runner.ID() == qint32(rounded);
    }
    return CbasGeneral::RemoveSpaces(runner.Namae()).contains(text)
        || CbasGeneral::RemoveSpaces(runner.Furigana()).contains(text);
}

QList<qint32> SearchRunners(const clsMainData& mainData, const QString& text)
{
    QList<qint32> ids;
    for (const auto& runner : mainData.Runners())
        if (runner && Matches(*runner, text))
            ids << runner->ID();
    return ids;
}

QString PreviewText(const clsMainData& mainData, const QString& text)
{
    const QList<qint32> ids = SearchRunners(mainData, text);
    if (ids.isEmpty())
        return QStringLiteral("該当無し");
    if (ids.size() > 1)
        return QString::number(ids.size()) + QStringLiteral("件該当します");
    // The ID is filled up with zeros to four digits, so 12 shows as "(0012)"; a longer one is not
    // cut.
    return u'(' + QStringLiteral("%1").arg(ids.first(), 4, 10, QLatin1Char('0')) + QStringLiteral(") ")
        + mainData.RunnerData(ids.first())->Namae();
}

QList<qint32> SelectIDs(const clsMainData& mainData, const clsOpenDatabase& openData, LabelType type, Range range,
                        const QList<qint32>& classIndexes, const QString& text)
{
    QList<qint32> ids;
    // Serves the open slots, where the class of each slot is looked up in it; for runners the loop
    // goes through classIndexes itself.
    const std::set<qint32> ticked(classIndexes.begin(), classIndexes.end());
    if (type == EnvelopeOpen) {
        for (int i = 1; i <= openData.Count(); ++i) {
            qint32 id = 0;
            QString className;
            TimeValue start;
            qint32 ecard = 0;
            openData.GetData(i, id, className, start, ecard);
            const qint32 classIndex = mainData.ClassIndex(className);
            bool take = false;
            switch (range) {
            case AllClasses: take = true; break;
            case CcClasses: {
                // A slot of a class not in the class list has no way of
                // punching to go by: it is left out.
                const auto classData = classOf(mainData, classIndex);
                take = classData && !classData->UseEcard();
                break;
            }
            case SomeClasses: take = ticked.count(classIndex) > 0; break;
            // A person is searched for among the runners, so no open slot is taken for this range.
            case Person: break;
            }
            if (take)
                ids << id;
        }
    } else {
        switch (range) {
        case AllClasses:
            for (const auto& runner : mainData.Runners())
                if (runner)
                    ids << runner->ID();
            break;
        case CcClasses:
            for (const auto& runner : mainData.Runners()) {
                const auto classData = runner ? classOf(mainData, runner->ClassIndex()) : nullptr;
                if (classData && !classData->UseEcard())
                    ids << runner->ID();
            }
            break;
        case SomeClasses:
            for (qint32 classIndex : classIndexes)
                if (const auto classData = classOf(mainData, classIndex))
                    for (const auto& runner : classData->RunnerIDs())
                        if (runner)
                            ids << runner->ID();
            break;
        case Person: ids = SearchRunners(mainData, text); break;
        }
    }
    // The labels come out by ID, whatever order the classes or slots were gathered in.
    std::stable_sort(ids.begin(), ids.end());
    return ids;
}

int SheetCount(const LabelPaper& paper, int labels)
{
    const int perSheet = paper.labelsPerSheet();
    if (labels <= 0 || perSheet <= 0)
        return 0;
    // Rounds up in whole numbers: with 12 labels to a sheet, 24 give 23 / 12 + 1 = 2 sheets and 25
    // give 24 / 12 + 1 = 3.
    return (labels - 1) / perSheet + 1;
}

Status PrintLabels(const clsMainData& mainData, const clsOpenDatabase& openData, PrintDevice& device,
                   const LabelPaper& paper, LabelType type, const QList<qint32>& ids, bool withFrame,
                   bool classNameText)
{
    // The early exits below go through this, so a job that stops halfway cancels its document;
    // only the status of EndDoc is returned directly.
    auto fail = [&](const Status& s) {
        device.KillDoc();
        return s;
    };
    device.setDocumentName(QStringLiteral("ラベル"));
    // Paper size and orientation are set before the physical offsets are read, as the layout is
    // worked out from the offsets that hold for them.
    if (Status s = device.setPaperSize(A4); !s)
        return fail(s);
    if (Status s = device.setOrientation(1); !s)
        return fail(s);
    device.setDrawWidth(1);
    device.setFillColor(0);
    device.setFillStyle(1);
    device.setDrawMode(13);
    const Result<int> offX = CbasPrinter::GetPhysicalOffsetX(&device);
    const Result<int> offY = CbasPrinter::GetPhysicalOffsetY(&device);
    if (!offX)
        return fail(Status::failure(offX.error()));
    if (!offY)
        return fail(Status::failure(offY.error()));
    Job job(mainData, openData, device, paper, type, classNameText, ComputeLayout(paper, *offX, *offY));

    const int perSheet = paper.labelsPerSheet();
    const int columns = paper.columns();
    for (int i = 0; i < ids.size(); ++i) {
        // Sheets fill row by row. With 12 labels in 3 columns, i = 17 has place 5, which is column
        // 5 % 3 + 1 = 3 and row 5 / 3 + 1 = 2.
        const int place = i % perSheet;
        job.PrintOneLabel(place % columns + 1, place / columns + 1, ids.at(i), withFrame);
        // A new page is opened only when another label follows, so a last sheet that is just full
        // has no blank one behind it.
        if (place == perSheet - 1 && i + 1 < ids.size())
            if (Status s = device.NewPage(); !s)
                return fail(s);
    }
    if (Status s = device.status(); !s)
        return fail(s);
    return device.EndDoc();
}

} // namespace basPrintLabel
