// The XML lap file, the library's own format: writing and reading.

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
#include <common/NumberText.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>
#include <string>
#include <utility>

namespace Vantrel2 {

namespace {

// The "nn" stands for minutes here. This pattern is for FormatTime; the filedate attribute gets
// the same shape from Qt's own pattern letters.
const QString DateTimePattern = QStringLiteral("yyyy/mm/dd hh:nn:ss");

// decodeLapTime reads "↓" back as Skip and "×" as Disq, so these marks must change together in
// both places.
QString timeValueText(TimeValue time)
{
    return clsTimeValue(time).ToString(QStringLiteral("hh:nn:ss"), false, QStringLiteral("－"), QStringLiteral("↓"),
                                       QStringLiteral("×"));
}

QString wholeNumber(qint32 value)
{
    return QString::number(value);
}

// Text compared the way file names are: full width to ASCII, lower case.
QString fileNameKey(const QString& text)
{
    // Makes "Ｍ２１Ａ" and "m21a" equal. Saving uses it to decide whether a class file name needs
    // writing, loading to bring file names to one form.
    return ::CbasGeneral::ToHalfWidth(text, true, true, true, true).toLower();
}

// The attributes of one element, found by local name so that a namespace
// prefix does not matter.
class Attributes {
public:
    // Keeps its own copy of the attributes, so the object stays usable after the reader has moved
    // on to child elements. The reader must stand on a start element when it is made.
    explicit Attributes(const QXmlStreamReader& reader)
        : m_attributes(reader.attributes())
    {
    }
    // The pointer leads into m_attributes and is valid only as long as this object. Null means the
    // attribute is absent, which callers tell apart from an empty value.
    const QXmlStreamAttribute* find(QStringView name) const
    {
        for (const QXmlStreamAttribute& attribute : m_attributes)
            if (attribute.name() == name)
                return &attribute;
        return nullptr;
    }
    bool has(QStringView name) const { return find(name) != nullptr; }
    // The value as written, "" when absent.
    QStringView raw(QStringView name) const
    {
        // The view is valid only while this object lives; text makes a string of its own that can
        // be kept.
        const QXmlStreamAttribute* attribute = find(name);
        return attribute ? attribute->value() : QStringView();
    }
    // The value trimmed of blanks.
    QString text(QStringView name) const { return raw(name).trimmed().toString(); }
    // An absent attribute and an empty one read alike here, both as the number of an empty text.
    qint32 number(QStringView name) const { return NumberText::leadingWholeNumber(text(name)); }

private:
    QXmlStreamAttributes m_attributes;
};

// A leg time as written: the marks, else a time of day or a date-time.
TimeValue decodeLapTime(QStringView text)
{
    // The marks are tested first, then the plain form, and the general reading comes last. Text
    // that none of them can read gives a zero time, not an error.
    if (text == u"×" || text == u"X")
        return clsTimeValue::Disq;
    if (text == u"↓" || text == u"→" || text == u"+")
        return clsTimeValue::Skip;
    // The writer's own "hh:nn:ss" without the general reading's cost.
    if (text.size() == 8 && text.at(2) == u':' && text.at(5) == u':') {
        int digits[6];
        bool plain = true;
        // The positions of the six digits, leaving out the colons at 2 and 5.
        const int at[6] = {0, 1, 3, 4, 6, 7};
        for (int i = 0; i < 6; ++i) {
            const QChar c = text.at(at[i]);
            // The loop does not stop at a character that is no digit; digits then holds a
            // meaningless value, so plain must be tested before the sums are used.
            plain = plain && c >= u'0' && c <= u'9';
            digits[i] = c.unicode() - u'0';
        }
        const int h = digits[0] * 10 + digits[1];
        const int n = digits[2] * 10 + digits[3];
        const int s = digits[4] * 10 + digits[5];
        if (plain && h <= 23 && n <= 59 && s <= 59)
            return TimeValue::fromHms(h, n, s);
    }
    return ::CbasGeneral::ReadDateTime(::CbasGeneral::ToHalfWidth(text.toString())).value_or(TimeValue());
}

// A leg index: the writer's plain digits read at once, anything else as
// every number in the file is.
qint32 legIndex(QStringView text)
{
    // Three digits at most keep the sum at 999 or below, so it cannot overflow. The range of legs
    // is left to the caller to check.
    if (!text.isEmpty() && text.size() <= 3) {
        qint32 value = 0;
        for (const QChar c : text) {
            // A blank or sign, as in " 5", drops the sum so far and has the whole text read the
            // general way.
            if (c < u'0' || c > u'9')
                return NumberText::leadingWholeNumber(text.trimmed().toString());
            value = value * 10 + (c.unicode() - u'0');
        }
        return value;
    }
    return NumberText::leadingWholeNumber(text.trimmed().toString());
}

// Builds the error comment for both kinds of failure in LoadVantrel2: an empty description when
// the document cannot be read, the reason when a value or a step failed.
QString parserFailure(const QString& description)
{
    return QStringLiteral("ファイルを開けません") + QStringLiteral("\r\nclsFileControl.LoadVantrel2\r\n") + description;
}

} // namespace

// Writes the meta data, event, classes and courses in one pass. Empty texts and zero figures are
// mostly left out, which matters on loading: an absent event attribute leaves what the data set
// already has. The save mode decides only about the runners' rankfix and age.
Status clsFileControl::SaveVantrel2(const QString& fileName, int saveMode)
{
    auto root = VantrelContext::instance().currentRoot();
    if (!root)
        return Status::failure(basVantrelCommon::NoDataSetToSave);
    // Made in memory and written whole: a full disk keeps the file it had.
    QByteArray bytes;
    // The buffer writes into bytes by pointer, so bytes must stay in place until writeLapFile has
    // taken them.
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);

    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(false);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("vantrel"));
    // LoadVantrel2 recognises the file by the name of the root element; of this element's
    // attributes it reads only filedate.
    xml.writeAttribute(QStringLiteral("version"), root->Version(false));
    xml.writeAttribute(QStringLiteral("filedate"),
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("application/x-vantrel2"));

    auto meta = std::static_pointer_cast<clsMetaData>(root->MetaData());
    xml.writeStartElement(QStringLiteral("meta"));
    // A missing username is read back as empty text, so leaving it out loses nothing.
    auto writeFile = [&](const QString& type, const QString& application, TimeValue date, const QString& user) {
        xml.writeStartElement(QStringLiteral("file"));
        xml.writeAttribute(QStringLiteral("type"), type);
        xml.writeAttribute(QStringLiteral("application"), application);
        xml.writeAttribute(QStringLiteral("date"), ::CbasGeneral::FormatTime(date, DateTimePattern));
        if (!user.isEmpty())
            xml.writeAttribute(QStringLiteral("username"), user);
        xml.writeEndElement();
    };
    // The application decides whether the entry exists: without one, its date and user are not
    // written either.
    if (!meta->CreateApplication().isEmpty())
        writeFile(QStringLiteral("create"), meta->CreateApplication(), meta->createDate(), meta->CreateUserName());
    if (!meta->LastUpdateApplication().isEmpty())
        writeFile(QStringLiteral("last-update"), meta->LastUpdateApplication(), meta->lastUpdateDate(),
                  meta->LastUpdateUserName());
    xml.writeEndElement();

    auto event = std::static_pointer_cast<clsEventData>(root->EventData());
    xml.writeStartElement(QStringLiteral("event"));
    xml.writeAttribute(QStringLiteral("name"), event->EventName());
    const TimeValue eventDate = std::static_pointer_cast<clsDateValue>(event->EventDate())->time();
    // A zero date means that none is set. Loading sets a date only when the attribute can be read,
    // so the absence is kept.
    if (!eventDate.isZero())
        xml.writeAttribute(QStringLiteral("date"), ::CbasGeneral::FormatTime(eventDate, QStringLiteral("yyyy/mm/dd")));
    const std::pair<const char*, QString> eventTexts[] = {{"terrain", event->Terrain()},
                                                          {"memo", event->Memo()},
                                                          {"homepage", event->OfficialSite()},
                                                          {"filename", event->FileName()}};
    // The name above is written even when empty and so replaces the name on a normal load, while
    // an empty memo is left out and leaves the loaded data set's memo alone.
    for (const auto& [name, value] : eventTexts)
        if (!value.isEmpty())
            xml.writeAttribute(QLatin1String(name), value);
    xml.writeEndElement();

    // Only a full save carries rankfix and age; from other files both are read back as empty.
    const bool full = saveMode == VN_SAVEMODE_FULL;
    xml.writeStartElement(QStringLiteral("classes"));
    for (const auto& classData : root->classes()) {
        xml.writeStartElement(QStringLiteral("class"));
        xml.writeAttribute(QStringLiteral("name"), classData->ClassName());
        const std::pair<const char*, qint32> figures[] = {{"length", classData->Length()},
                                                          {"climb", classData->Climb()},
                                                          {"controls", classData->ControlCount()},
                                                          {"course", classData->CourseNum()},
                                                          {"cutoffrank", classData->CutOffRank()}};
        // With 10 controls and no climb, controls="10" is written and climb is left out.
        for (const auto& [name, value] : figures)
            if (value != 0)
                xml.writeAttribute(QLatin1String(name), wholeNumber(value));
        // A file name that differs from the class name only in width or case is not written, and
        // loading then does not call SetFileName for the class.
        if (fileNameKey(classData->FileName()) != fileNameKey(classData->ClassName()))
            xml.writeAttribute(QStringLiteral("filename"), classData->FileName());

        for (const auto& record : classData->records()) {
            xml.writeStartElement(QStringLiteral("runner"));
            xml.writeAttribute(QStringLiteral("name"), record->RunnerName());
            if (record->ID() != 0)
                xml.writeAttribute(QStringLiteral("id"), wholeNumber(record->ID()));
            if (record->Ecard() != 0)
                xml.writeAttribute(QStringLiteral("ecard"), wholeNumber(record->Ecard()));
            if (!record->Seed().isEmpty())
                xml.writeAttribute(QStringLiteral("seed"), record->Seed());
            if (!record->ClubName().isEmpty())
                xml.writeAttribute(QStringLiteral("club"), record->ClubName());
            if (!record->startTime().isZero())
                xml.writeAttribute(QStringLiteral("start"), timeValueText(record->startTime()));
            const std::pair<const char*, QString> texts[] = {
                {"result", record->Result()}, {"rank", record->Rank()}, {"sex", record->Sex()}};
            for (const auto& [name, value] : texts)
                if (!value.isEmpty())
                    xml.writeAttribute(QLatin1String(name), value);
            if (full && !record->RankFix().isEmpty())
                xml.writeAttribute(QStringLiteral("rankfix"), record->RankFix());
            if (full && !record->Age().isEmpty())
                xml.writeAttribute(QStringLiteral("age"), record->Age());
            // The upper bound matters to the reader: an index above MaxLegs would make the whole
            // load fail. Every leg up to the count is written, marks included, so the indexes have
            // no gaps.
            for (int leg = 1; leg <= record->LegCount() && leg <= clsLapData::MaxLegs; ++leg) {
                xml.writeStartElement(QStringLiteral("leg"));
                xml.writeAttribute(QStringLiteral("index"), wholeNumber(leg));
                xml.writeAttribute(QStringLiteral("laptime"), timeValueText(record->lapTime(leg)));
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();

    // A course's attributes are always written, a 0 as an empty value.
    auto courseNumber = [](qint32 value) { return value == 0 ? QString() : wholeNumber(value); };
    xml.writeStartElement(QStringLiteral("courses"));
    for (const auto& course : root->courses()) {
        xml.writeStartElement(QStringLiteral("course"));
        xml.writeAttribute(QStringLiteral("number"), courseNumber(course->CourseIndex()));
        xml.writeAttribute(QStringLiteral("controls"), courseNumber(course->ControlCount()));
        // Controls are numbered from 1 and held to MaxControls, as the reader fails on a higher
        // index.
        for (int index = 1; index <= course->ControlCount() && index <= clsCourseData::MaxControls; ++index) {
            xml.writeStartElement(QStringLiteral("control"));
            xml.writeAttribute(QStringLiteral("index"), wholeNumber(index));
            xml.writeAttribute(QStringLiteral("unit-number"), courseNumber(course->ControlNum(index)));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // Tested before writeLapFile, so a document that could not be built never reaches the file.
    if (xml.hasError())
        return Status::failure(QStringLiteral("XMLを組み立てられません"));
    return writeLapFile(fileName, bytes);
}

// Works in two phases: the parse builds new objects and queues steps, and the steps then merge
// them into the current data set in document order. Until the steps run, only progress has been
// touched. False can therefore mean either that nothing was merged or, after a bad value, that the
// part before it was.
bool clsFileControl::LoadVantrel2(const QString& fileName, int loadMode, const QString& fileData)
{
    auto root = VantrelContext::instance().currentRoot();
    if (!root)
        return false;
    beginProgress();

    QByteArray bytes;
    bool readable = true;
    // Text passed in takes the place of the file, and fileName is then not opened.
    if (fileData.isEmpty()) {
        QFile file(fileName);
        // A file that will not open leaves bytes empty. The parse then finds no root element, and
        // the load ends at the common wellFormed test below.
        readable = file.open(QIODevice::ReadOnly);
        if (readable)
            bytes = file.readAll();
        // readAll returns what it got before an error, so only the error state tells a cut-off
        // read from a complete one.
        readable = readable && file.error() == QFileDevice::NoError;
    }
    // Given bytes, the reader works out the encoding itself, from the XML declaration for
    // instance; fileData is already decoded. The pointer is there because a stream reader cannot
    // be copied.
    const auto reader = fileData.isEmpty() ? std::make_unique<QXmlStreamReader>(bytes)
                                           : std::make_unique<QXmlStreamReader>(fileData);
    QXmlStreamReader& xml = *reader;

    // The document is read whole into steps before any of them touches the
    // data set, so a text that is not well-formed changes nothing. A value
    // that cannot be taken (a leg outside 1 to 50) ends the steps there:
    // what came before it is still merged, and then the load fails. No DTD
    // or external entity is read: the stream reader resolves none, and its
    // limit on entity expansion stays.
    std::vector<std::function<void()>> steps;
    QString failure;
    bool failed = false;
    // Counted during the parse and complete before the first step runs, so progress can be given
    // as a share of all classes.
    qsizetype classCount = 0;
    qsizetype classNo = 0;
    // After a failure nothing more is queued, but steps queued earlier stay and will run.
    auto stage = [&](std::function<void()> step) {
        if (!failed)
            steps.push_back(std::move(step));
    };
    bool isLapFile = false;
    try {
        if (xml.readNextStartElement() && xml.name() == QLatin1String("vantrel")) {
            isLapFile = true;
            const auto fileDate = ::CbasGeneral::ReadDateTime(Attributes(xml).text(u"filedate"));
            // Unlike the event and the meta data, the file date is taken in every load mode.
            if (fileDate)
                stage([root, date = *fileDate] { root->setFileDate(date); });

            // readNextStartElement gives false at the end of the enclosing element. Each branch
            // must therefore consume its own element to the end, by a loop or by
            // skipCurrentElement, or the next call would go down into it.
            while (xml.readNextStartElement()) {
                const QStringView part = xml.name();
                // In any other load mode the event falls through to the last branch and is
                // skipped.
                if (part == QLatin1String("event") && loadMode == VN_LOADMODE_NORMAL) {
                    const Attributes a(xml);
                    auto event = std::static_pointer_cast<clsEventData>(root->EventData());
                    auto setText = [&](QStringView name, void (clsEventData::*set)(const QString&)) {
                        // The value is copied into the step, because the attributes are gone by
                        // the time it runs. An absent attribute queues nothing and keeps the
                        // present text.
                        if (a.has(name))
                            stage([event, set, value = a.text(name)] { (event.get()->*set)(value); });
                    };
                    setText(u"name", &clsEventData::SetEventName);
                    if (const auto date = ::CbasGeneral::ReadDateTime(a.text(u"date")))
                        stage([event, date = *date] {
                            std::static_pointer_cast<clsDateValue>(event->EventDate())->setTime(date);
                        });
                    setText(u"terrain", &clsEventData::SetTerrain);
                    setText(u"memo", &clsEventData::SetMemo);
                    setText(u"homepage", &clsEventData::SetOfficialSite);
                    // A file name from a file is one bare name, as class file
                    // names are: output named from it stays in its folder.
                    if (a.has(u"filename"))
                        stage([event, value = clsClassData::deriveFileName(fileNameKey(a.text(u"filename")))] {
                            event->SetFileName(value);
                        });
                    xml.skipCurrentElement();
                } else if (part == QLatin1String("meta") && loadMode == VN_LOADMODE_NORMAL) {
                    auto meta = std::static_pointer_cast<clsMetaData>(root->MetaData());
                    // Entries are told apart by their type attribute alone; the element name is
                    // not looked at, and other types are skipped.
                    while (xml.readNextStartElement()) {
                        const Attributes a(xml);
                        const QString type = a.text(u"type");
                        const QString application = a.text(u"application");
                        const TimeValue date = ::CbasGeneral::TextToDate(a.text(u"date"), TimeValue());
                        const QString user = a.text(u"username");
                        if (type == QLatin1String("create")) {
                            // Captured by value, since these variables end with each turn of the
                            // loop. All three fields are replaced together, so a missing user
                            // clears the old one.
                            stage([=] {
                                meta->SetCreateApplication(application);
                                meta->setCreateDate(date);
                                meta->SetCreateUserName(user);
                            });
                        } else if (type == QLatin1String("last-update")) {
                            stage([=] {
                                meta->SetLastUpdateApplication(application);
                                meta->setLastUpdateDate(date);
                                meta->SetLastUpdateUserName(user);
                            });
                        }
                        xml.skipCurrentElement();
                    }
                } else if (part == QLatin1String("classes")) {
                    while (xml.readNextStartElement()) {
                        // Counted even after a failure, so the progress shown is measured against
                        // all classes in the file.
                        ++classCount;
                        // After a failure the rest is still parsed, without being used, because an
                        // error further on must make the whole document count as malformed.
                        if (failed) {
                            xml.skipCurrentElement();
                            continue;
                        }
                        const Attributes a(xml);
                        auto classData = std::make_shared<clsClassData>();
                        classData->SetClassName(a.text(u"name"));
                        classData->SetLength(a.number(u"length"));
                        classData->SetClimb(a.number(u"climb"));
                        classData->SetControlCount(a.number(u"controls"));
                        classData->SetCourseNum(a.number(u"course"));
                        classData->SetCutOffRank(a.number(u"cutoffrank"));
                        const QString classFileName = fileNameKey(a.text(u"filename"));
                        if (!classFileName.isEmpty())
                            classData->SetFileName(classFileName);
                        // Shared between the loop below, which fills it, and the class step, which
                        // reads it later.
                        auto records = std::make_shared<std::vector<std::shared_ptr<clsLapData>>>();
                        // Queued before the class's runners are read. Had it been queued after
                        // them, a bad leg in the class would stop the step from being queued at
                        // all, and the good runners before that leg would be lost. The references
                        // to classNo and classCount hold because the steps run inside this
                        // function.
                        stage([&, root, classData, records, loadMode] {
                            ++classNo;
                            // With four classes the steps report 25, 50, 75 and 100 percent.
                            stepProgress(int(NumberText::roundHalfEven(100.0 * double(classNo) / double(classCount))));
                            std::shared_ptr<clsClassData> target = classData;
                            // Decided when the step runs, so a class named twice in the file is
                            // joined as well. For a class already there only the runners are
                            // added; its length, climb and other figures from the file are
                            // dropped.
                            if (root->IsClassExists(classData->ClassName()))
                                target = std::static_pointer_cast<clsClassData>(root->ClassData(classData->ClassName()));
                            else
                                root->AddClassObject(classData);
                            for (const auto& record : *records)
                                target->AddLapObject(record, loadMode);
                        });

                        while (xml.readNextStartElement()) {
                            if (failed) {
                                xml.skipCurrentElement();
                                continue;
                            }
                            const Attributes r(xml);
                            auto record = std::make_shared<clsLapData>();
                            record->SetRunnerName(r.text(u"name"));
                            record->SetID(r.number(u"id"));
                            record->SetEcard(r.number(u"ecard"));
                            record->SetSeed(r.text(u"seed"));
                            record->SetClubName(r.text(u"club"));
                            // A missing or unreadable start leaves the new record's own initial
                            // value.
                            if (const auto start = ::CbasGeneral::ReadDateTime(r.text(u"start")))
                                record->setStartTime(*start);
                            record->SetResult(r.text(u"result"));
                            record->SetRank(r.text(u"rank"));
                            record->SetSex(r.text(u"sex"));
                            record->SetRankFix(r.text(u"rankfix"));
                            record->SetAge(r.text(u"age"));
                            while (xml.readNextStartElement()) {
                                if (!failed && xml.name() == QLatin1String("leg")) {
                                    const Attributes leg(xml);
                                    const QXmlStreamAttribute* index = leg.find(u"index");
                                    const QXmlStreamAttribute* lapTime = leg.find(u"laptime");
                                    // A leg without an index or a lap time is passed over and does
                                    // not fail the load.
                                    if (index && lapTime) {
                                        const qint32 legNo = legIndex(index->value());
                                        // Tested before the record is touched, so setLapTime is
                                        // called only with legs from 1 to MaxLegs.
                                        if (legNo < 1 || legNo > clsLapData::MaxLegs) {
                                            failed = true;
                                            failure = QStringLiteral("インデックスが有効範囲にありません。");
                                        } else {
                                            record->setLapTime(legNo, decodeLapTime(lapTime->value()));
                                        }
                                    }
                                }
                                // Runs for every child, whether it was a leg or not, to bring the
                                // reader to the end of that element.
                                xml.skipCurrentElement();
                            }
                            // A runner whose leg failed is not merged; those
                            // before it are.
                            if (!failed)
                                records->push_back(record);
                        }
                    }
                } else if (part == QLatin1String("courses")) {
                    while (xml.readNextStartElement()) {
                        const Attributes a(xml);
                        auto course = std::make_shared<clsCourseData>();
                        course->SetCourseIndex(a.number(u"number"));
                        course->SetControlCount(a.number(u"controls"));
                        while (xml.readNextStartElement()) {
                            const Attributes c(xml);
                            const qint32 index = c.number(u"index");
                            // Unlike legs, index 0 is accepted here.
                            if (!failed && (index < 0 || index > clsCourseData::MaxControls)) {
                                failed = true;
                                failure = QStringLiteral("インデックスが有効範囲にありません。");
                            }
                            if (!failed)
                                course->SetControlNum(index, c.number(u"unit-number"));
                            xml.skipCurrentElement();
                        }
                        // A course of a number already there stays as it is.
                        stage([root, course] {
                            if (!root->IsCourseExists(course->CourseIndex()))
                                root->AddCourseObject(course);
                        });
                    }
                } else {
                    xml.skipCurrentElement();
                }
            }
            // Whatever follows the root element must still be well-formed.
            while (!xml.atEnd())
                xml.readNext();
        }
    } catch (const std::exception& error) {
        // An exception during the parse is treated like a bad value: if the rest is well-formed,
        // the steps queued so far still run and the load then fails.
        failed = true;
        failure = QString::fromLocal8Bit(error.what());
        while (!xml.atEnd())
            xml.readNext();
    }
    // isEndDocument rules out a text that stops early, and isLapFile one whose root element is
    // something else. No step has run at this point.
    const bool wellFormed = readable && isLapFile && !xml.hasError() && xml.isEndDocument();
    if (!wellFormed) {
        endProgress();
        VantrelContext::instance().setErrorComment(parserFailure(QString()));
        return false;
    }
    try {
        // An exception ends the run of steps; what earlier steps have merged stays in the data
        // set.
        for (const auto& step : steps)
            step();
    } catch (const std::exception& error) {
        failed = true;
        failure = QString::fromLocal8Bit(error.what());
    }
    endProgress();
    // Covers a bad value found in the parse as well as an exception from a step.
    if (failed) {
        VantrelContext::instance().setErrorComment(parserFailure(failure));
        return false;
    }
    return true;
}

} // namespace Vantrel2
