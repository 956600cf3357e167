/*
 * Renders an analysed class or a result list as text: two CSV layouts with a line per runner, a
 * fixed-width lap report with a column per runner, and a plain result list. The outputs walk their
 * source by one-based position and return one finished string; a null source is refused with an
 * exception. The lap report goes through MailSection, which gathers columns into blocks and has to
 * be flushed before the next heading, because headings and sections append to the same string. The
 * report also needs the root object alive, for the event text and the version.
 */
#include "clsTextControl.h"

#include "VantrelGeneral.h"
#include "basVantrelCommon.h"
#include "clsHtmlControl.h"
#include "clsTimeValue.h"
#include "clsVantrel2.h"

#include <common/CbasGeneral.h>
#include <common/CsvText.h>

#include <stdexcept>
#include <vector>

namespace Vantrel2 {

namespace {

using basVantrelCommon::CrLf;
// Runners side by side in one block of the lap report.
constexpr int BlockColumns = 12;

// Pads text to a given number of columns, so fit("7", 2, true) gives " 7". Text that already fills
// the width, is empty or holds a blank or a non-ASCII character takes the slower path at the end.
QString fit(const QString& text, int width, bool alignRight)
{
    // Most values of the report are short ASCII numbers: padded here
    // directly, everything else by the column rules of the code page.
    if (text.size() < width && !text.isEmpty() && text.front() != u' ' && text.back() != u' ') {
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() > 0x20 && c.unicode() < 0x7f;
        // One character is one column here, which is why counting characters is enough on this
        // path.
        if (ascii) {
            const QString blanks(width - text.size(), u' ');
            return alignRight ? blanks + text : text + blanks;
        }
    }
    return ::CbasGeneral::AlignByteWidth(text, width, alignRight, true);
}

// Neither CSV reader takes quotes: a separator or a quote inside a field
// becomes its full-width form so that the columns stay where the header
// says, and a spreadsheet opening the file runs no formula from the data.
QString field(const QString& text)
{
    // Cleaning comes first, so the separator replacement works on the final text of the field.
    return ::CbasGeneral::CsvPlainText(::CbasGeneral::CleanFieldValue(text));
}

// Decides which runners get a CSV line: a result that does not read as a time, such as a status
// text, leaves the runner out.
bool hasResultTime(const QString& result)
{
    return CbasGeneral::ReadResultTime(result).has_value();
}

// Minutes and seconds as digits only (5 min 7 s is 507); below a minute the
// seconds alone, or as two digits where twoDigits asks for it.
QString mmmss(TimeValue time, bool twoDigits)
{
    // The test uses the rounded seconds, so 59.6 s counts as 60 and goes on to formatTime instead
    // of coming out as a two-digit "60". With twoDigits 7 s is "07", without it "7".
    if (twoDigits && time.milliseconds() >= 0 && time.roundedSeconds() < 60)
        return QStringLiteral("%1").arg(time.roundedSeconds(), 2, 10, QLatin1Char('0'));
    return clsTimeValue::formatTime(time, QStringLiteral("plane"), false);
}

// Value of a report cell: a full-width dash for no time, an arrow for a skipped control and a
// cross for a disqualification.
QString plane(const std::shared_ptr<_clsTimeValue>& value)
{
    return value->ToString(QStringLiteral("plane"), false, QStringLiteral("－"), QStringLiteral("↓"),
                           QStringLiteral("×"));
}

// Miss times have no text of their own for a disqualification; clsMissTimeValue prints the no-data
// dash for it.
QString planeMiss(const std::shared_ptr<_clsMissTimeValue>& value)
{
    return value->ToString(QStringLiteral("plane"), false, QStringLiteral("－"), QStringLiteral("↓"));
}

QString percent(const std::shared_ptr<_clsPercentValue>& value, const QString& format)
{
    return value->ToString(format, QStringLiteral("－"), QStringLiteral("↓"));
}

// One section of the lap report: a table turned on its side, one line per
// leg and one six-column column per runner, twelve runners to a block. The
// line table is as long as the course, however many controls it has.
class MailSection {
public:
    // Keeps a reference to the output string, which must outlive the section. No destructor writes
    // the rest, so the caller has to end with flush() or lose the last, partly filled block.
    MailSection(QString& out, std::vector<QString> labels) : m_out(out), m_labels(std::move(labels)) {}

    // Adds one runner: values[0] goes on the first line, usually the name, and values[n] on the
    // line of label n. Missing values leave a blank column so that the runners to the right stay
    // aligned; values beyond the last label are dropped.
    void addColumn(const std::vector<QString>& values)
    {
        // A new block starts from the labels again, so they are repeated at the left of each
        // block. The space reserved is 2 + 13 * 6 = 80 characters a line, a little more than
        // twelve ASCII columns need.
        if (m_columns == 0) {
            m_lines = m_labels;
            for (QString& line : m_lines)
                line.reserve(2 + (BlockColumns + 1) * 6);
        }
        for (size_t line = 0; line < m_lines.size(); ++line)
            appendColumn(m_lines[line], line < values.size() ? values[line] : QString());
        // The twelfth column writes the block at once: 25 runners come out as blocks of 12, 12 and
        // 1, the last one by the closing flush().
        if (++m_columns == BlockColumns)
            flush();
    }

    // Does nothing when no column is waiting, so the closing call after exactly twelve or 24
    // runners adds no second blank line.
    void flush()
    {
        if (m_columns == 0)
            return;
        for (const QString& line : m_lines)
            m_out += line + CrLf;
        m_out += CrLf;
        // The zero is what makes the next addColumn rebuild the lines; without it the old block
        // would be extended and printed again.
        m_columns = 0;
    }

private:
    // The value right-aligned in six columns.
    static void appendColumn(QString& line, const QString& text)
    {
        // Shortcut for the bulk of the cells, which appends without building a padded string
        // first. Unlike fit it also takes a text of exactly six characters, as no padding is
        // needed then.
        static const QString blanks(6, u' ');
        bool plain = !text.isEmpty() && text.size() <= 6;
        for (QChar c : text)
            plain = plain && c.unicode() > 0x20 && c.unicode() < 0x7f;
        if (plain) {
            line.append(QStringView(blanks).left(6 - text.size()));
            line.append(text);
        } else {
            line.append(fit(text, 6, true));
        }
    }

    QString& m_out;
    std::vector<QString> m_labels;
    std::vector<QString> m_lines;
    int m_columns = 0;
};

// Labels of lines 0 to C + 1 (and C + 2, "TT", when withTotal).
std::vector<QString> legLabels(int controls, bool withTotal)
{
    // The order here fixes the order in which values must be given to addColumn. Three controls
    // give blank, 1, 2, 3 and F, then TT if asked for: the name, four legs and the total.
    std::vector<QString> labels{QStringLiteral("  ")};
    for (int leg = 1; leg <= controls; ++leg)
        labels.push_back(fit(QString::number(leg), 2, true));
    labels.push_back(QStringLiteral(" F"));
    if (withTotal)
        labels.push_back(QStringLiteral("TT"));
    return labels;
}

} // namespace

// The root owns this control, so the control holds it weakly to avoid a cycle that would keep both
// alive. The pointer returned keeps the root alive while the caller works with it.
std::shared_ptr<const clsVantrel2> clsTextControl::root() const
{
    auto root = m_root.lock();
    if (!root)
        throw std::logic_error("the data set of the text control has been released");
    return root;
}

// CSV with a heading line and, for each runner with a result time, the split times at the controls
// and the finish, in the hh:nn:ss pattern.
QString clsTextControl::OutputCsvBrenwickMacro(const std::shared_ptr<_clsAnalyzer>& analyzer)
{
    if (!analyzer)
        throw std::invalid_argument("no analyser");
    // The stretch from the last control to the finish is a leg too, so there is one leg more than
    // controls. The same count drives heading and rows, which keeps the columns in step.
    const int legs = analyzer->ControlCount() + 1;
    QString text = QStringLiteral("クラス,氏名,所属,順位,記録,スタート時刻");
    for (int leg = 1; leg <= legs; ++leg)
        text += u',' + basVantrelCommon::LegCaption(legs - 1, false, leg);
    text += CrLf;
    for (int i = 1; i <= analyzer->Count(); ++i) {
        const auto runner = analyzer->Item(i);
        const QString result = runner->Result();
        if (!hasResultTime(result))
            continue;
        const auto record = runner->OtherData();
        // The start time skips field() because its text comes from a fixed pattern or one of the
        // three marks, not from entered data.
        text += QStringList{field(record->ClassName()), field(runner->RunnerName()), field(runner->ClubName()),
                            field(runner->Rank()), field(result),
                            record->StartTime()->ToString(QStringLiteral("hh:nn:ss"), false, QStringLiteral("－"),
                                                          QStringLiteral("↓"), QStringLiteral("×"))}
                    .join(u',');
        for (int leg = 1; leg <= legs; ++leg)
            text += u','
                + runner->ModifiedSplitTime(leg)->ToString(QStringLiteral("hh:nn:ss"), false, QStringLiteral("－"),
                                                           QStringLiteral("↓"), QStringLiteral("×"));
        text += CrLf;
    }
    return text;
}

// CSV whose first line gives the data set name and the number of controls, followed by the runners
// with a result time. It writes lap times per leg, where the other CSV output writes split times.
QString clsTextControl::OutputCsvSplitsBrowser(const std::shared_ptr<_clsAnalyzer>& analyzer)
{
    if (!analyzer)
        throw std::invalid_argument("no analyser");
    const int legs = analyzer->ControlCount() + 1;
    QString text = field(analyzer->DataSetName()) + u',' + QString::number(analyzer->ControlCount()) + CrLf;
    for (int i = 1; i <= analyzer->Count(); ++i) {
        const auto runner = analyzer->Item(i);
        if (!hasResultTime(runner->Result()))
            continue;
        // The viewer reads forename and surname as two fields; it joins them
        // again with a blank.
        const QString name = ::CbasGeneral::CleanFieldValue(runner->RunnerName()).trimmed();
        // The name is trimmed first, so a leading blank cannot produce an empty forename. The
        // first blank splits: "A B C" gives "A" and "B C", and a name without a blank becomes the
        // forename with an empty surname.
        const qsizetype blank = name.indexOf(u' ');
        const QString forename = field(blank < 0 ? name : name.left(blank));
        const QString surname = field(blank < 0 ? QString() : name.mid(blank + 1));
        // A start time that is missing or carries a mark is written as 9:00:00, so the field
        // always holds a clock time.
        const QString start = runner->OtherData()->StartTime()->ToString(
            QStringLiteral("h:nn:ss"), false, QStringLiteral("9:00:00"), QStringLiteral("9:00:00"),
            QStringLiteral("9:00:00"));
        text += forename + u',' + surname + u',' + field(runner->ClubName()) + u',' + start;
        // The compact flag makes clsTimeValue use the elapsed-time format and ignore the pattern.
        // Missing, skipped and disqualified laps all become 0:00, which keeps the number of fields
        // constant.
        for (int leg = 1; leg <= legs; ++leg)
            text += u','
                + runner->ModifiedLapTime(leg)->ToString(QStringLiteral("h:nn:ss"), true, QStringLiteral("0:00"),
                                                         QStringLiteral("0:00"), QStringLiteral("0:00"));
        text += CrLf;
    }
    return text;
}

QString clsTextControl::OutputTextMail(const std::shared_ptr<_clsAnalyzer>& analyzer)
{
    if (!analyzer)
        throw std::invalid_argument("no analyser");
    // Taken before anything is built, so a released root fails at once, and held to the end for
    // the footer.
    const auto rootObject = root();
    const int controls = analyzer->ControlCount();
    const int legs = controls + 1;
    const int count = analyzer->Count();
    const auto general = analyzer->GeneralData();

    // The reservation below is only an estimate to avoid repeated growth: 100 runners and 10
    // controls give 4096 + 124 * 14 * 30 = 56176 characters. The cast to qsizetype keeps the
    // product out of int range limits.
    QString out;
    // Six sections of six columns a runner and a line a leg.
    out.reserve(4096 + qsizetype(count + 24) * (controls + 4) * 6 * 5);
    out += QStringLiteral("◎ ") + analyzer->DataSetName() + u' ' + analyzer->ClassInfo() + CrLf;
    out += QStringLiteral("    - ") + rootObject->EventData()->ToString() + CrLf;
    out += CrLf + QStringLiteral("■ ラップタイム (mmmss)") + CrLf + CrLf;

    // Starts the value list of a runner with the name, so that index n in the list is leg n.
    auto names = [&](const _clsAnalyzedRunnerData& runner) {
        return std::vector<QString>{runner.RunnerName()};
    };

    // Lap times, with the top-three average after the last runner.
    {
        MailSection section(out, legLabels(controls, true));
        for (int i = 1; i <= count; ++i) {
            const auto runner = analyzer->Item(i);
            std::vector<QString> values = names(*runner);
            for (int leg = 1; leg <= legs; ++leg)
                values.push_back(plane(runner->LapTime(leg)));
            // A result that is no time is printed as it stands in the TT line, so such runners
            // stay in the report although the CSV outputs leave them out.
            const QString result = runner->Result();
            const auto time = CbasGeneral::ReadResultTime(result);
            values.push_back(time ? mmmss(*time, false) : result);
            section.addColumn(values);
        }
        // The average is added as one more column, so it can open a new block when the runners
        // fill the last one exactly. Its averages come in days and are converted for printing.
        std::vector<QString> average{QStringLiteral("  Ave3")};
        for (int leg = 1; leg <= legs; ++leg)
            average.push_back(mmmss(TimeValue::fromDays(general->UpperLapAverage(leg)), true));
        average.push_back(mmmss(TimeValue::fromDays(general->UpperLapTotal()), true));
        section.addColumn(average);
        // Has to come before the next heading is appended, or the waiting columns would land
        // beneath that heading.
        section.flush();
    }

    out += QStringLiteral("■積算タイム (mmmss)") + CrLf + CrLf;
    {
        MailSection section(out, legLabels(controls, false));
        for (int i = 1; i <= count; ++i) {
            const auto runner = analyzer->Item(i);
            std::vector<QString> values = names(*runner);
            for (int leg = 1; leg <= legs; ++leg)
                values.push_back(plane(runner->SplitTime(leg)));
            section.addColumn(values);
        }
        std::vector<QString> average{QStringLiteral("  Ave3")};
        // The sum stays in days and is rounded only for printing. Two legs of 60.4 s print as 100
        // each in the lap section, but here the second line is 120.8 s and prints as 201, not 200.
        double sum = 0;
        for (int leg = 1; leg <= legs; ++leg) {
            sum += general->UpperLapAverage(leg);
            average.push_back(mmmss(TimeValue::fromDays(sum), false));
        }
        section.addColumn(average);
        section.flush();
    }

    out += QStringLiteral("■相対値 (%)") + CrLf + CrLf;
    {
        MailSection section(out, legLabels(controls, true));
        for (int i = 1; i <= count; ++i) {
            const auto runner = analyzer->Item(i);
            std::vector<QString> values = names(*runner);
            for (int leg = 1; leg <= legs; ++leg)
                values.push_back(percent(runner->LapRelative(leg), QStringLiteral("#0")));
            // The TT line takes the relative value of the whole run as the analyser gives it, not
            // a mean of the leg values above.
            values.push_back(percent(runner->TotalTimeRelative(), QStringLiteral("#0")));
            section.addColumn(values);
        }
        section.flush();
    }

    out += QStringLiteral("■巡航速度 (%)") + CrLf;
    {
        // Two blank labels make a table of two lines, the name and below it the one value of the
        // runner.
        MailSection section(out, {QStringLiteral("  "), QStringLiteral("  ")});
        for (int i = 1; i <= count; ++i) {
            const auto runner = analyzer->Item(i);
            section.addColumn({runner->RunnerName(), percent(runner->CruiseSpeed(), QStringLiteral("#0"))});
        }
        section.flush();
    }

    out += QStringLiteral("■ミス率 (%)") + CrLf;
    {
        MailSection section(out, {QStringLiteral("  "), QStringLiteral("  ")});
        for (int i = 1; i <= count; ++i) {
            const auto runner = analyzer->Item(i);
            section.addColumn({runner->RunnerName(), percent(runner->MissRate(), QStringLiteral("#0.0"))});
        }
        section.flush();
    }

    out += QStringLiteral("■ミスタイム (mmmss)") + CrLf;
    {
        MailSection section(out, legLabels(controls, true));
        for (int i = 1; i <= count; ++i) {
            const auto runner = analyzer->Item(i);
            std::vector<QString> values = names(*runner);
            for (int leg = 1; leg <= legs; ++leg)
                values.push_back(planeMiss(runner->MissTime(leg)));
            values.push_back(planeMiss(runner->MissTimeTotal()));
            section.addColumn(values);
        }
        section.flush();
    }

    out += QStringLiteral("Made with Vantrel Ver.") + rootObject->Version(false) + CrLf;
    out += clsHtmlControl::CreditSentence + CrLf;
    return out;
}

// Writes a title, one line per record and a closing blank line, so several lists can be joined. A
// missing record raises an exception rather than leaving a gap in the list.
QString clsTextControl::OutputTextResult(const std::shared_ptr<_clsResultsHolder>& resultsHolder)
{
    if (!resultsHolder)
        throw std::invalid_argument("no results holder");
    const auto& holder = *resultsHolder;
    QString out = QStringLiteral("* ") + holder.DataSetName() + u' ' + holder.ClassInfo() + CrLf;
    // In a mixed data set the rank is the one within the whole set and the class follows in
    // brackets. Otherwise the record's own rank is used when the holder says that ranks are
    // available.
    const bool mix = holder.DataSetIsMix();
    const bool ownRanks = holder.RankIsAvalilable();
    for (int i = 1; i <= holder.Count(); ++i) {
        const auto record = holder.Item(i);
        if (!record)
            throw std::out_of_range("results holder item " + std::to_string(i));
        if (mix)
            out += fit(holder.RankInDataSet(i), 6, true) + QStringLiteral(" (") + fit(record->ClassName(), 8, false)
                + QStringLiteral(")  ");
        else
            out += fit(ownRanks ? record->Rank() : holder.RankInDataSet(i), 6, true);
        // The club comes last and unpadded, since no column follows that it could push out of
        // line.
        out += QStringLiteral("  ") + fit(record->RunnerName(), 14, false) + fit(record->Result(), 10, true)
            + QStringLiteral("  ") + record->ClubName() + CrLf;
    }
    return out + CrLf;
}

} // namespace Vantrel2
