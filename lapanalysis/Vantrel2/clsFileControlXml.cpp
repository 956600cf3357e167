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

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel2 {

namespace {

const QString DateTimePattern = QStringLiteral("yyyy/mm/dd hh:nn:ss");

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
    return ::CbasGeneral::ToHalfWidth(text, true, true, true, true).toLower();
}

// One element of the document as the reader walks it: its local name, its
// attributes and its child elements. Text, comments and processing
// instructions are not kept.
struct Node {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    std::vector<Node> children;

    // The attribute's value, or nothing.
    const QString* find(QStringView attribute) const
    {
        for (const auto& [key, value] : attributes)
            if (key == attribute)
                return &value;
        return nullptr;
    }
    // The value trimmed of blanks, "" when absent.
    QString text(QStringView attribute) const
    {
        const QString* value = find(attribute);
        return value ? value->trimmed() : QString();
    }
    qint32 number(QStringView attribute) const { return NumberText::leadingWholeNumber(text(attribute)); }
};

// Parses the whole document before anything is merged, so a text that is
// not well-formed changes nothing. No DTD or external entity is read: the
// stream reader resolves none, and its limit on entity expansion stays.
bool parseDocument(QXmlStreamReader& reader, Node& root)
{
    std::vector<Node*> open;
    bool seenRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            Node* node = nullptr;
            if (open.empty()) {
                if (seenRoot)
                    return false;
                seenRoot = true;
                node = &root;
            } else {
                open.back()->children.emplace_back();
                node = &open.back()->children.back();
            }
            node->name = reader.name().toString();
            const QXmlStreamAttributes attributes = reader.attributes();
            node->attributes.reserve(size_t(attributes.size()));
            for (const QXmlStreamAttribute& attribute : attributes)
                node->attributes.emplace_back(attribute.name().toString(), attribute.value().toString());
            open.push_back(node);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        default:
            break;
        }
    }
    return !reader.hasError() && seenRoot;
}

// A leg time as written: the marks, else a time of day or a date-time.
TimeValue decodeLapTime(const QString& text)
{
    if (text == QStringLiteral("×") || text == QLatin1String("X"))
        return clsTimeValue::Disq;
    if (text == QStringLiteral("↓") || text == QStringLiteral("→") || text == QLatin1String("+"))
        return clsTimeValue::Skip;
    // The writer's own "hh:nn:ss" without the general reading's cost.
    if (text.size() == 8 && text.at(2) == u':' && text.at(5) == u':') {
        int digits[6];
        bool plain = true;
        const int at[6] = {0, 1, 3, 4, 6, 7};
        for (int i = 0; i < 6; ++i) {
            const QChar c = text.at(at[i]);
            plain = plain && c >= u'0' && c <= u'9';
            digits[i] = c.unicode() - u'0';
        }
        const int h = digits[0] * 10 + digits[1];
        const int n = digits[2] * 10 + digits[3];
        const int s = digits[4] * 10 + digits[5];
        if (plain && h <= 23 && n <= 59 && s <= 59)
            return TimeValue::fromHms(h, n, s);
    }
    return ::CbasGeneral::ReadDateTime(::CbasGeneral::ToHalfWidth(text)).value_or(TimeValue());
}

QString parserFailure(const QString& description)
{
    return QStringLiteral("ファイルを開けません") + QStringLiteral("\r\nclsFileControl.LoadVantrel2\r\n") + description;
}

} // namespace

bool clsFileControl::SaveVantrel2(const QString& fileName, int saveMode)
{
    auto root = VantrelContext::instance().currentRoot();
    if (!root)
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;

    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(false);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("vantrel"));
    xml.writeAttribute(QStringLiteral("version"), root->Version(false));
    xml.writeAttribute(QStringLiteral("filedate"),
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("application/x-vantrel2"));

    auto meta = std::static_pointer_cast<clsMetaData>(root->MetaData());
    xml.writeStartElement(QStringLiteral("meta"));
    auto writeFile = [&](const QString& type, const QString& application, TimeValue date, const QString& user) {
        xml.writeStartElement(QStringLiteral("file"));
        xml.writeAttribute(QStringLiteral("type"), type);
        xml.writeAttribute(QStringLiteral("application"), application);
        xml.writeAttribute(QStringLiteral("date"), ::CbasGeneral::FormatTime(date, DateTimePattern));
        if (!user.isEmpty())
            xml.writeAttribute(QStringLiteral("username"), user);
        xml.writeEndElement();
    };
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
    if (!eventDate.isZero())
        xml.writeAttribute(QStringLiteral("date"), ::CbasGeneral::FormatTime(eventDate, QStringLiteral("yyyy/mm/dd")));
    const std::pair<const char*, QString> eventTexts[] = {{"terrain", event->Terrain()},
                                                          {"memo", event->Memo()},
                                                          {"homepage", event->OfficialSite()},
                                                          {"filename", event->FileName()}};
    for (const auto& [name, value] : eventTexts)
        if (!value.isEmpty())
            xml.writeAttribute(QLatin1String(name), value);
    xml.writeEndElement();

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
        for (const auto& [name, value] : figures)
            if (value != 0)
                xml.writeAttribute(QLatin1String(name), wholeNumber(value));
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
    return !xml.hasError() && file.commit();
}

bool clsFileControl::LoadVantrel2(const QString& fileName, int loadMode, const QString& fileData)
{
    auto root = VantrelContext::instance().currentRoot();
    if (!root)
        return false;
    beginProgress();

    Node document;
    bool parsed = false;
    if (!fileData.isEmpty()) {
        QXmlStreamReader reader(fileData);
        parsed = parseDocument(reader, document);
    } else {
        QFile file(fileName);
        if (file.open(QIODevice::ReadOnly)) {
            QXmlStreamReader reader(&file);
            parsed = parseDocument(reader, document);
        }
    }
    if (!parsed || document.name != QLatin1String("vantrel")) {
        endProgress();
        VantrelContext::instance().setErrorComment(parserFailure(QString()));
        return false;
    }

    try {
        if (const auto fileDate = ::CbasGeneral::ReadDateTime(document.text(u"filedate")))
            root->setFileDate(*fileDate);

        for (const Node& part : document.children) {
            if (part.name == QLatin1String("event")) {
                if (loadMode != VN_LOADMODE_NORMAL)
                    continue;
                auto event = std::static_pointer_cast<clsEventData>(root->EventData());
                if (part.find(u"name"))
                    event->SetEventName(part.text(u"name"));
                if (const auto date = ::CbasGeneral::ReadDateTime(part.text(u"date")))
                    std::static_pointer_cast<clsDateValue>(event->EventDate())->setTime(*date);
                if (part.find(u"terrain"))
                    event->SetTerrain(part.text(u"terrain"));
                if (part.find(u"memo"))
                    event->SetMemo(part.text(u"memo"));
                if (part.find(u"homepage"))
                    event->SetOfficialSite(part.text(u"homepage"));
                // A file name from a file is one bare name, as class file
                // names are: output named from it stays in its folder.
                if (part.find(u"filename"))
                    event->SetFileName(clsClassData::deriveFileName(fileNameKey(part.text(u"filename"))));
            } else if (part.name == QLatin1String("meta")) {
                if (loadMode != VN_LOADMODE_NORMAL)
                    continue;
                auto meta = std::static_pointer_cast<clsMetaData>(root->MetaData());
                for (const Node& record : part.children) {
                    const QString type = record.text(u"type");
                    const QString application = record.text(u"application");
                    const TimeValue date = ::CbasGeneral::TextToDate(record.text(u"date"), TimeValue());
                    const QString user = record.text(u"username");
                    if (type == QLatin1String("create")) {
                        meta->SetCreateApplication(application);
                        meta->setCreateDate(date);
                        meta->SetCreateUserName(user);
                    } else if (type == QLatin1String("last-update")) {
                        meta->SetLastUpdateApplication(application);
                        meta->setLastUpdateDate(date);
                        meta->SetLastUpdateUserName(user);
                    }
                }
            } else if (part.name == QLatin1String("classes")) {
                const size_t count = part.children.size();
                for (size_t k = 0; k < count; ++k) {
                    stepProgress(int(NumberText::roundHalfEven(100.0 * double(k + 1) / double(count))));
                    const Node& classNode = part.children[k];
                    auto classData = std::make_shared<clsClassData>();
                    classData->SetClassName(classNode.text(u"name"));
                    classData->SetLength(classNode.number(u"length"));
                    classData->SetClimb(classNode.number(u"climb"));
                    classData->SetControlCount(classNode.number(u"controls"));
                    classData->SetCourseNum(classNode.number(u"course"));
                    classData->SetCutOffRank(classNode.number(u"cutoffrank"));
                    const QString classFileName = fileNameKey(classNode.text(u"filename"));
                    if (!classFileName.isEmpty())
                        classData->SetFileName(classFileName);
                    std::shared_ptr<clsClassData> target = classData;
                    if (root->IsClassExists(classData->ClassName()))
                        target = std::static_pointer_cast<clsClassData>(root->ClassData(classData->ClassName()));
                    else
                        root->AddClassObject(classData);

                    for (const Node& runner : classNode.children) {
                        auto record = std::make_shared<clsLapData>();
                        record->SetRunnerName(runner.text(u"name"));
                        record->SetID(runner.number(u"id"));
                        record->SetEcard(runner.number(u"ecard"));
                        record->SetSeed(runner.text(u"seed"));
                        record->SetClubName(runner.text(u"club"));
                        if (const auto start = ::CbasGeneral::ReadDateTime(runner.text(u"start")))
                            record->setStartTime(*start);
                        record->SetResult(runner.text(u"result"));
                        record->SetRank(runner.text(u"rank"));
                        record->SetSex(runner.text(u"sex"));
                        record->SetRankFix(runner.text(u"rankfix"));
                        record->SetAge(runner.text(u"age"));
                        for (const Node& leg : runner.children) {
                            if (leg.name != QLatin1String("leg"))
                                continue;
                            const QString* index = leg.find(u"index");
                            const QString* lapTime = leg.find(u"laptime");
                            if (!index || !lapTime)
                                continue;
                            const qint32 legNo = NumberText::leadingWholeNumber(index->trimmed());
                            if (legNo < 1 || legNo > clsLapData::MaxLegs)
                                throw std::out_of_range("leg " + std::to_string(legNo));
                            record->setLapTime(legNo, decodeLapTime(*lapTime));
                        }
                        target->AddLapObject(record, loadMode);
                    }
                }
            } else if (part.name == QLatin1String("courses")) {
                for (const Node& courseNode : part.children) {
                    auto course = std::make_shared<clsCourseData>();
                    course->SetCourseIndex(courseNode.number(u"number"));
                    course->SetControlCount(courseNode.number(u"controls"));
                    if (root->IsCourseExists(course->CourseIndex()))
                        continue;
                    for (const Node& control : courseNode.children)
                        course->SetControlNum(control.number(u"index"), control.number(u"unit-number"));
                    root->AddCourseObject(course);
                }
            }
        }
    } catch (const std::out_of_range&) {
        endProgress();
        VantrelContext::instance().setErrorComment(parserFailure(QStringLiteral("インデックスが有効範囲にありません。")));
        return false;
    } catch (const std::exception& failure) {
        endProgress();
        VantrelContext::instance().setErrorComment(parserFailure(QString::fromLocal8Bit(failure.what())));
        return false;
    }
    endProgress();
    return true;
}

} // namespace Vantrel2
