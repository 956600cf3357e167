// The data set as an IOF XML 2.0.3 result list, so that other orienteering
// software can read its results and split times.

#include "clsFileControl.h"

#include "VantrelContext.h"
#include "clsClassData.h"
#include "clsCourseData.h"
#include "clsDateValue.h"
#include "clsEventData.h"
#include "clsLapData.h"
#include "clsTimeValue.h"
#include "clsVantrel2.h"

#include <common/CbasGeneral.h>

#include <QBuffer>
#include <QXmlStreamWriter>

#include <algorithm>
#include <exception>

namespace Vantrel2 {

namespace {

// XML 1.0 cannot carry most control characters, not even escaped: a name
// holding one would make the whole file unreadable.
QString xmlText(const QString& text)
{
    // Works on a copy and puts a space in place of each forbidden character, so "A", a control
    // character and "B" become "A B" and the two parts do not run together.
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out.at(i).unicode();
        const bool control = c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
        const bool surrogate = QChar::isSurrogate(c);
        // A complete surrogate pair is one valid character and is stepped over as a whole. Only a
        // lone half reaches the replacement below.
        if (surrogate && QChar::isHighSurrogate(c) && i + 1 < out.size() && out.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        // Tab, line feed and carriage return are allowed and stay. U+FFFE and U+FFFF are no
        // characters in XML and go the same way as the controls.
        if (control || surrogate || c == 0xFFFE || c == 0xFFFF)
            out[i] = u' ';
    }
    return out;
}

// For text from the data set, which may hold anything. The stream writer escapes markup characters
// itself, but does not make forbidden ones valid. Numbers and formatted times are written without
// this step.
void textElement(QXmlStreamWriter& xml, const QString& name, const QString& text)
{
    xml.writeTextElement(name, xmlText(text));
}

// Whole minutes (days dropped), then two-digit seconds: 83:05, 5:03, 0:00.
QString minutesSeconds(TimeValue time)
{
    // The sign is dropped before the remainder is taken. 4985 seconds leave 4985 % 60 = 5, padded
    // to "05", which makes the "83:05" above.
    const qint64 seconds = time.roundedSeconds() < 0 ? -time.roundedSeconds() : time.roundedSeconds();
    return QString::number(::CbasGeneral::TimeToMinutes(time)) + u':'
        + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A rank counts as a position only in plain decimal digits: "(3)" is a
// runner outside the ranking.
bool isPlainNumber(const QString& text)
{
    // An empty rank is no number. Only the digits 0 to 9 pass, so full-width digits fail as well.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Anything but the listed spellings gives an empty string, and the caller then leaves the
// attribute out.
QString sexValue(const QString& sex)
{
    if (sex == u"M" || sex == u"m" || sex == u"男" || sex == u"男性")
        return QStringLiteral("M");
    if (sex == u"F" || sex == u"f" || sex == u"女" || sex == u"女性")
        return QStringLiteral("F");
    return QString();
}

// The order of the tests decides. A rank that is no plain number wins over any result: "(3)" gives
// OverTime, other text NotCompeting. After that a readable time gives OK, "DNS" gives Inactive,
// and any other text or a disqualified leg gives Disqualified. An empty result without such a leg
// counts as OK.
QString statusValue(const clsLapData& record, bool disqualifiedLeg)
{
    const QString rank = record.Rank();
    if (!rank.isEmpty() && !isPlainNumber(rank))
        return rank.contains(u'(') ? QStringLiteral("OverTime") : QStringLiteral("NotCompeting");
    const QString result = record.Result();
    if (::CbasGeneral::ReadDateTime(result))
        return QStringLiteral("OK");
    if (result == u"DNS")
        return QStringLiteral("Inactive");
    // The caller looks for disqualified legs only when the result gave no time, so the flag cannot
    // overrule a readable result.
    if (!result.isEmpty() || disqualifiedLeg)
        return QStringLiteral("Disqualified");
    return QStringLiteral("OK");
}

// The clock text must already be in the form the attribute names; it is written as it comes.
void clockElement(QXmlStreamWriter& xml, const QString& name, const QString& clock)
{
    xml.writeStartElement(name);
    xml.writeStartElement(QStringLiteral("Clock"));
    xml.writeAttribute(QStringLiteral("clockFormat"), QStringLiteral("HH:MM:SS"));
    xml.writeCharacters(clock);
    xml.writeEndElement();
    xml.writeEndElement();
}

} // namespace

// Writes the course in full, with its id, length, climb and controls. SaveIofResultList() calls it
// for the first runner of a class only and names the course by its id for the others. If no class
// runs the course, length and climb are left out.
void clsFileControl::AppendCourseVariation(const clsCourseData& course, QXmlStreamWriter& xml)
{
    auto root = VantrelContext::instance().currentRoot();
    xml.writeStartElement(QStringLiteral("CourseVariation"));
    textElement(xml, QStringLiteral("CourseVariationId"), QString::number(course.CourseIndex()));
    // The length and climb are the classes', not the course's: the first
    // class that runs it gives them.
    std::shared_ptr<clsClassData> runner;
    if (root) {
        // The search goes in list order and stops at the first match, so where several classes
        // share a course the earliest one decides the figures.
        for (const auto& classData : root->classes()) {
            if (classData->CourseNum() == course.CourseIndex()) {
                runner = classData;
                break;
            }
        }
    }
    if (runner) {
        xml.writeStartElement(QStringLiteral("CourseLength"));
        xml.writeAttribute(QStringLiteral("unit"), QStringLiteral("m"));
        xml.writeCharacters(QString::number(runner->Length()));
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("CourseClimb"));
        xml.writeAttribute(QStringLiteral("unit"), QStringLiteral("m"));
        xml.writeCharacters(QString::number(runner->Climb()));
        xml.writeEndElement();
    }
    // Controls are numbered from 1, and the sequence written is the control's place on the course,
    // not its code.
    for (int j = 1; j <= course.ControlCount(); ++j) {
        xml.writeStartElement(QStringLiteral("CourseControl"));
        textElement(xml, QStringLiteral("Sequence"), QString::number(j));
        textElement(xml, QStringLiteral("ControlCode"), QString::number(course.ControlNum(j)));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Builds the whole document in memory and hands it to writeLapFile() only once it is complete, so
// an error while building leaves the target file alone. Exceptions come back as a failed Status.
// The second parameter is not used.
Status clsFileControl::SaveIofResultList(const QString& fileName, int)
{
    auto root = VantrelContext::instance().currentRoot();
    if (!root)
        return Status::failure(basVantrelCommon::NoDataSetToSave);
    try {
        auto holder = root->NewResultsHolder();
        auto event = std::static_pointer_cast<clsEventData>(root->EventData());
        auto meta = std::static_pointer_cast<clsMetaData>(root->MetaData());

        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Written by hand: the writer's own declaration would name an
        // encoding, and readers of these files expect the bare one.
        buffer.write("<?xml version=\"1.0\"?>");
        // The writer goes on in the buffer right behind the declaration, and writeStartDocument()
        // must not be called, or a second declaration would follow.
        QXmlStreamWriter xml(&buffer);
        xml.setAutoFormatting(true);
        xml.setAutoFormattingIndent(2);

        xml.writeStartElement(QStringLiteral("ResultList"));
        xml.writeAttribute(QStringLiteral("status"), QStringLiteral("complete"));
        xml.writeEmptyElement(QStringLiteral("IOFVersion"));
        // An attribute belongs to the element opened just before it, even an empty one, so it must
        // be written before anything else.
        xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0.3"));
        xml.writeStartElement(QStringLiteral("Event"));
        xml.writeEmptyElement(QStringLiteral("EventId"));
        textElement(xml, QStringLiteral("Name"), event->EventName());
        xml.writeEmptyElement(QStringLiteral("EventClassificationId"));
        xml.writeStartElement(QStringLiteral("StartDate"));
        xml.writeStartElement(QStringLiteral("Date"));
        xml.writeAttribute(QStringLiteral("dateFormat"), QStringLiteral("YYYY-MM-DD"));
        xml.writeCharacters(event->EventDate()->ToString(QStringLiteral("yyyy-mm-dd")));
        xml.writeEndElement();
        xml.writeEndElement();
        if (!event->OfficialSite().isEmpty())
            textElement(xml, QStringLiteral("WebURL"), event->OfficialSite());
        xml.writeEndElement();

        // The position counts from 1 and is used for both the class and its runners, so the two
        // calls have to mean the same class.
        for (int position = 1; position <= root->ClassCount(); ++position) {
            auto classData = std::static_pointer_cast<clsClassData>(root->ClassData(position));
            // By number: a course's place in the list says nothing about
            // which classes run it, and a class whose course is gone is
            // still written, only without its controls.
            std::shared_ptr<clsCourseData> course;
            if (classData->CourseNum() > 0 && root->IsCourseExists(classData->CourseNum()))
                course = std::static_pointer_cast<clsCourseData>(
                    root->CourseData(QString::number(classData->CourseNum())));
            xml.writeStartElement(QStringLiteral("ClassResult"));
            textElement(xml, QStringLiteral("ClassShortName"), classData->ClassName());
            // One holder serves all classes. Without clearing, the runners of earlier classes
            // would be written again.
            holder->Clear();
            holder->AddClass(position);
            for (int entry = 1; entry <= holder->Count(); ++entry) {
                const auto record = std::static_pointer_cast<clsLapData>(holder->Item(entry));
                // The leg count is held to MaxLegs, which bounds both loops over the legs below.
                const int legCount = std::min(record->LegCount(), qint32(clsLapData::MaxLegs));

                TimeValue total = ::CbasGeneral::TextToDate(record->Result(), TimeValue());
                bool disqualifiedLeg = false;
                // Without a readable result the total is the sum of the legs that have a time.
                // Legs of 2:10, disqualified and 3:00 give 5:10 and set the flag, which
                // statusValue() then turns into Disqualified unless the rank decides first.
                if (total.isZero()) {
                    for (int leg = 1; leg <= legCount; ++leg) {
                        const TimeValue lap = record->lapTime(leg);
                        if (lap > TimeValue())
                            total += lap;
                        else if (lap == clsTimeValue::Disq)
                            disqualifiedLeg = true;
                    }
                }

                xml.writeStartElement(QStringLiteral("PersonResult"));
                xml.writeStartElement(QStringLiteral("Person"));
                // Has to come straight after the Person element is opened, before its first child.
                if (const QString sex = sexValue(record->Sex()); !sex.isEmpty())
                    xml.writeAttribute(QStringLiteral("sex"), sex);
                // The wide Japanese space is made an ordinary one first, so either kind separates
                // family and given name. value() gives an empty string for a missing part, so a
                // name of one word is written with an empty Given.
                const QStringList names = QString(record->RunnerName()).replace(QChar(0x3000), u' ').split(u' ');
                xml.writeStartElement(QStringLiteral("PersonName"));
                textElement(xml, QStringLiteral("Family"), ::CbasGeneral::Trim(names.value(0)));
                textElement(xml, QStringLiteral("Given"), ::CbasGeneral::Trim(names.value(1)));
                xml.writeEndElement();
                xml.writeEmptyElement(QStringLiteral("PersonId"));
                xml.writeEndElement();

                xml.writeStartElement(QStringLiteral("Club"));
                xml.writeEmptyElement(QStringLiteral("ClubId"));
                textElement(xml, QStringLiteral("ShortName"), record->ClubName());
                // A club must name its country; the data set knows none.
                xml.writeEmptyElement(QStringLiteral("CountryId"));
                xml.writeAttribute(QStringLiteral("value"), QStringLiteral("other"));
                xml.writeEndElement();

                xml.writeStartElement(QStringLiteral("Result"));
                // Zero stands for no number here and for the card below, and the element is then
                // left out.
                if (record->ID() != 0)
                    textElement(xml, QStringLiteral("StartNumber"), QString::number(record->ID()));
                if (record->Ecard() != 0)
                    textElement(xml, QStringLiteral("CCardId"), QString::number(record->Ecard()));
                // Without a start time neither clock time is written, as the finish is worked out
                // from the start: 10:00:00 and a total of 83:05 give 11:23:05.
                if (const TimeValue start = record->startTime(); !start.isZero()) {
                    clockElement(xml, QStringLiteral("StartTime"),
                                 clsTimeValue(start).ToString(QStringLiteral("hh:nn:ss"), false, QStringLiteral("－"),
                                                              QStringLiteral("↓"), QStringLiteral("×")));
                    clockElement(xml, QStringLiteral("FinishTime"),
                                 ::CbasGeneral::FormatTime(start + total, QStringLiteral("hh:nn:ss")));
                }
                xml.writeStartElement(QStringLiteral("Time"));
                xml.writeAttribute(QStringLiteral("timeFormat"), QStringLiteral("MM:SS"));
                // Written in any case: a runner with neither a result nor a timed leg gets 0:00,
                // and the status has to tell the rest.
                xml.writeCharacters(minutesSeconds(total));
                xml.writeEndElement();
                if (isPlainNumber(record->Rank()))
                    textElement(xml, QStringLiteral("ResultPosition"), record->Rank());
                xml.writeEmptyElement(QStringLiteral("CompetitorStatus"));
                xml.writeAttribute(QStringLiteral("value"), statusValue(*record, disqualifiedLeg));
                if (course) {
                    // A course variation lists at least one control; one
                    // without controls is named only.
                    if (entry == 1 && course->ControlCount() > 0)
                        AppendCourseVariation(*course, xml);
                    else
                        textElement(xml, QStringLiteral("CourseVariationId"), QString::number(course->CourseIndex()));
                }
                // Splits are running totals from the start, while the data set holds the time of
                // each single leg.
                TimeValue split;
                int sequence = 0;
                for (int leg = 1; leg <= legCount; ++leg) {
                    const TimeValue lap = record->lapTime(leg);
                    // Legs without a time, disqualified ones among them, give no split. Legs of
                    // 2:10, none and 3:00 are written as sequence 1 at 2:10 and sequence 2 at
                    // 5:10.
                    if (lap <= TimeValue())
                        continue;
                    split += lap;
                    xml.writeStartElement(QStringLiteral("SplitTime"));
                    xml.writeAttribute(QStringLiteral("sequence"), QString::number(++sequence));
                    // The code is looked up by the leg, not by the sequence, so it stays right
                    // after a skipped leg. The finish has no control code, and without a course
                    // none is known.
                    if (course && course->ControlNum(leg) != clsCourseData::FinishCode)
                        textElement(xml, QStringLiteral("ControlCode"), QString::number(course->ControlNum(leg)));
                    xml.writeStartElement(QStringLiteral("Time"));
                    xml.writeAttribute(QStringLiteral("timeFormat"), QStringLiteral("MM:SS"));
                    xml.writeCharacters(minutesSeconds(split));
                    xml.writeEndElement();
                    xml.writeEndElement();
                }
                xml.writeEndElement();
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }

        const TimeValue updated = meta->lastUpdateDate();
        xml.writeStartElement(QStringLiteral("ModifyDate"));
        xml.writeStartElement(QStringLiteral("Date"));
        xml.writeAttribute(QStringLiteral("dateFormat"), QStringLiteral("YYYY-MM-DD"));
        xml.writeCharacters(::CbasGeneral::FormatTime(updated, QStringLiteral("yyyy-mm-dd")));
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("Clock"));
        xml.writeAttribute(QStringLiteral("clockFormat"), QStringLiteral("HH:MM:SS"));
        xml.writeCharacters(::CbasGeneral::FormatTime(updated, QStringLiteral("hh:nn:ss")));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndDocument();
        // The writer does not throw; it remembers a failure until asked. The test must come after
        // the last element and before the bytes are handed on.
        if (xml.hasError())
            return Status::failure(QStringLiteral("XMLを組み立てられません"));

        return writeLapFile(fileName, bytes);
    } catch (const std::exception& failure) {
        return Status::failure(QString::fromStdString(failure.what()));
    }
}

} // namespace Vantrel2
