/*
 * Holds one data set, its classes, courses and the segments derived from them, and hands out the
 * controls and helper objects that work on it. Classes and courses are kept in vectors and
 * addressed by one-based position or by key, and the add methods keep the keys unique.
 * MakeSegmentSet compares the courses and lists the classes on each shared stretch, so classes and
 * courses have to be in place before it runs. Most methods work on this object, but
 * ClassAndCourseList and SortClass work on the current root in the shared context, which create()
 * sets.
 */
#include "clsVantrel2.h"

#include "VantrelContext.h"
#include "clsAnalyzer.h"
#include "clsClassData.h"
#include "clsConfigControl.h"
#include "clsCourseData.h"
#include "clsEventData.h"
#include "clsFileControl.h"
#include "clsChartObject.h"
#include "clsGraphicControl.h"
#include "clsHtmlControl.h"
#include "clsTextControl.h"
#include "clsPictureBox.h"
#include "clsPrintBook.h"
#include "clsLapData.h"
#include "clsResultsHolder.h"
#include "clsSegmentData.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

#include <stdexcept>
#include <string>

namespace Vantrel2 {

namespace {

// A course entry of ClassAndCourseList while it is being collected.
struct CourseEntry {
    // Zero courseNum stands for no course; names are joined with a slash and fileNames with an
    // underscore as classes are added. The class count decides at the end whether the entry is
    // listed.
    qint32 courseNum = 0;
    QString names;
    QString fileNames;
    qint32 runnerCount = 0;
    int classCount = 0;
};

} // namespace

// The HTML and text controls are given the root itself, so they can be made only after a shared
// pointer owns it, not in the constructor. Objects built in another way would lack both controls.
std::shared_ptr<clsVantrel2> clsVantrel2::create()
{
    std::shared_ptr<clsVantrel2> root(new clsVantrel2());
    root->m_htmlControl = std::make_shared<clsHtmlControl>(root);
    root->m_textControl = std::make_shared<clsTextControl>(root);
    VantrelContext::instance().setCurrentRoot(root);
    return root;
}

// The graphic control is built from m_configControl. Members are initialised in the order of their
// declaration, so m_configControl has to be declared before m_graphicControl.
clsVantrel2::clsVantrel2()
    : m_fileControl(std::make_shared<clsFileControl>())
    , m_configControl(std::make_shared<clsConfigControl>())
    , m_graphicControl(std::make_shared<clsGraphicControl>(m_configControl))
{
    // Creates the first event and meta data objects, so their getters return an object from the
    // start.
    Clear();
}

QString clsVantrel2::ErrorComment() const
{
    return VantrelContext::instance().errorComment();
}

std::shared_ptr<_clsAnalyzer> clsVantrel2::NewAnalyzer()
{
    return std::make_shared<clsAnalyzer>();
}

std::shared_ptr<_clsResultsHolder> clsVantrel2::NewResultsHolder()
{
    return std::make_shared<clsResultsHolder>();
}

std::shared_ptr<_clsEventData> clsVantrel2::EventData() const
{
    return m_eventData;
}

std::shared_ptr<_clsFileControl> clsVantrel2::FileControl() const
{
    return m_fileControl;
}

std::shared_ptr<_clsGraphicControl> clsVantrel2::GraphicControl() const
{
    return m_graphicControl;
}

std::shared_ptr<_clsChartObject> clsVantrel2::NewChartObject() const
{
    return std::make_shared<clsChartObject>();
}

std::shared_ptr<CclsPrintBook> clsVantrel2::NewPrintBook() const
{
    return std::make_shared<clsPrintBook>();
}

std::shared_ptr<_clsPictureBox> clsVantrel2::NewPictureBox(int width, int height) const
{
    return std::make_shared<clsPictureBox>(width, height);
}

std::shared_ptr<_clsConfigControl> clsVantrel2::ConfigControl() const
{
    return m_configControl;
}

std::shared_ptr<_clsMetaData> clsVantrel2::MetaData() const
{
    return m_metaData;
}

// Empties the data set but keeps the controls, so pointers to them and their settings stay in use.
// Event and meta data are replaced by new objects: a caller that kept the old pointer still sees
// the old data and must fetch it again.
void clsVantrel2::Clear()
{
    VantrelContext::instance().resetSerialCounter();
    m_classes.clear();
    m_courses.clear();
    m_segments.clear();
    m_eventData = std::make_shared<clsEventData>();
    m_metaData = std::make_shared<clsMetaData>();
    m_fileName.clear();
    m_fileDate = TimeValue();
}

// Returns a one-based position, or 0 for none, so the callers can use the result directly as a
// condition. Case is folded: "Elite" and "ELITE" are the same class.
int clsVantrel2::classPosition(const QString& className) const
{
    const QString folded = className.toCaseFolded();
    for (size_t i = 0; i < m_classes.size(); ++i)
        if (m_classes[i]->ClassName().toCaseFolded() == folded)
            return int(i) + 1;
    return 0;
}

// Follows the convention of classPosition: one-based, with 0 for an unknown course.
int clsVantrel2::coursePosition(qint32 courseIndex) const
{
    for (size_t i = 0; i < m_courses.size(); ++i)
        if (m_courses[i]->CourseIndex() == courseIndex)
            return int(i) + 1;
    return 0;
}

// A name already present returns the existing class, even if the case differs, and that class
// keeps its old spelling. Callers therefore cannot assume that the class returned is empty.
std::shared_ptr<_clsClassData> clsVantrel2::AddClass(const QString& className)
{
    if (const int position = classPosition(className))
        return m_classes[size_t(position - 1)];
    auto classData = std::make_shared<clsClassData>();
    classData->SetClassName(className);
    m_classes.push_back(classData);
    return classData;
}

// Takes the object itself, not a copy, so the caller and the data set share it afterwards. A null
// object or a name already in use is refused with false.
bool clsVantrel2::AddClassObject(const std::shared_ptr<clsClassData>& classData)
{
    if (!classData || classPosition(classData->ClassName()) > 0)
        return false;
    m_classes.push_back(classData);
    return true;
}

void clsVantrel2::RemoveClass(const QString& className)
{
    // Removing a class moves the later ones up, so positions obtained before the call are no
    // longer valid.
    if (const int position = classPosition(className))
        m_classes.erase(m_classes.begin() + (position - 1));
}

// The old name must match exactly, case included, while the new one is checked with case folded.
// An unknown old name is ignored.
void clsVantrel2::RenameClass(const QString& oldName, const QString& newName)
{
    auto it = std::find_if(m_classes.begin(), m_classes.end(),
                           [&](const auto& classData) { return classData->ClassName() == oldName; });
    if (it == m_classes.end())
        return;
    // Two classes under one key would make either unreachable by name.
    const int holder = classPosition(newName);
    // Finding the class itself is no conflict, which allows a change of case only, such as "elite"
    // to "Elite".
    if (holder > 0 && m_classes[size_t(holder - 1)] != *it)
        throw std::invalid_argument("class name " + newName.toStdString() + " is taken");
    (*it)->SetClassName(newName);
    // Records carry the class name themselves, and outputs such as the result list print it from
    // there, so they have to follow the new name.
    for (const auto& record : (*it)->records())
        record->SetClassName(newName);
}

std::shared_ptr<_clsClassData> clsVantrel2::ClassData(const QString& className) const
{
    const int position = classPosition(className);
    return position > 0 ? m_classes[size_t(position - 1)] : nullptr;
}

// A position outside the list gives null here, whereas SegmentData raises an exception.
std::shared_ptr<_clsClassData> clsVantrel2::ClassData(int position) const
{
    if (position < 1 || position > ClassCount())
        return nullptr;
    return m_classes[size_t(position - 1)];
}

// Returns the existing course if the number is taken, so adding twice leaves one course.
std::shared_ptr<_clsCourseData> clsVantrel2::AddCourse(qint32 courseIndex)
{
    if (const int position = coursePosition(courseIndex))
        return m_courses[size_t(position - 1)];
    auto course = std::make_shared<clsCourseData>();
    course->SetCourseIndex(courseIndex);
    m_courses.push_back(course);
    return course;
}

bool clsVantrel2::AddCourseObject(const std::shared_ptr<clsCourseData>& course)
{
    if (!course || coursePosition(course->CourseIndex()) > 0)
        return false;
    m_courses.push_back(course);
    return true;
}

void clsVantrel2::RemoveCourse(qint32 courseIndex)
{
    if (const int position = coursePosition(courseIndex))
        m_courses.erase(m_courses.begin() + (position - 1));
}

std::shared_ptr<_clsCourseData> clsVantrel2::CourseData(const QString& courseIndex) const
{
    // The key is the course number as decimal text, so "02" names no course.
    for (const auto& course : m_courses)
        if (QString::number(course->CourseIndex()) == courseIndex)
            return course;
    return nullptr;
}

std::shared_ptr<_clsCourseData> clsVantrel2::CourseData(int position) const
{
    if (position < 1 || position > CourseCount())
        return nullptr;
    return m_courses[size_t(position - 1)];
}

// Segments are derived from the courses and would describe stretches of courses that are gone.
void clsVantrel2::ClearCourse()
{
    m_courses.clear();
    m_segments.clear();
}

// The range is checked first because the index is converted to size_t: 0 would turn into a huge
// number.
std::shared_ptr<_clsSegmentData> clsVantrel2::SegmentData(int index) const
{
    if (index < 1 || index > SegmentCount())
        throw std::out_of_range("segment position " + std::to_string(index) + " out of range");
    return m_segments[size_t(index - 1)];
}

// The start leg is counted on the given course, so it holds for all its classes alike.
void clsVantrel2::addCourseClasses(clsSegmentData& segment, qint32 courseIndex, int startLeg) const
{
    for (const auto& classData : m_classes)
        if (classData->CourseNum() == courseIndex)
            segment.addTargetClass(classData->ClassName(), startLeg);
}

// Rebuilds the whole segment list from scratch. Segments store class names and start legs as they
// are at this moment, so later changes to classes or courses need another call.
void clsVantrel2::MakeSegmentSet()
{
    m_segments.clear();
    // Every pair of courses is laid against each other at every offset; a
    // run of three or more equal points (two legs) is a shared stretch. A
    // stretch found again (a third course, or a loop run twice) only lists
    // more classes, and a class keeps the start leg it was first listed with.
    for (size_t a = 0; a < m_courses.size(); ++a) {
        const clsCourseData& courseA = *m_courses[a];
        // Points are numbered from 0, the start, through the controls to ControlCount() + 1, the
        // finish. A course with three controls has points 0 to 4.
        const int lastA = courseA.ControlCount() + 1;
        for (size_t b = a + 1; b < m_courses.size(); ++b) {
            const clsCourseData& courseB = *m_courses[b];
            const int lastB = courseB.ControlCount() + 1;
            // Point p of the first course is compared with point p + offset of the second. The
            // range runs from finish against start to start against finish, so each pairing of
            // points is met at exactly one offset.
            for (int offset = -lastA; offset <= lastB; ++offset) {
                int run = 0;
                for (int p = 0; p <= lastA; ++p) {
                    const int q = p + offset;
                    // For a fixed offset the valid points form one unbroken range, so skipping the
                    // others cannot split a run.
                    if (q < 0 || q > lastB)
                        continue;
                    const bool equal = courseA.ControlNum(p) == courseB.ControlNum(q);
                    if (equal)
                        ++run;
                    // A run stays open while the points match. At the end of either course it
                    // falls through even on a match, because no unequal point will follow to close
                    // it.
                    if (equal && p != lastA && q != lastB)
                        continue;
                    if (run >= 3) {
                        // A run closed by a mismatch ended one point earlier. With three equal
                        // points and a mismatch at p = 5, last is 4 and first is 2.
                        const int last = equal ? p : p - 1;
                        const int first = last - run + 1;
                        QStringList points;
                        for (int point = first; point <= last; ++point) {
                            const qint32 code = courseA.ControlNum(point);
                            points << (code == clsCourseData::StartCode    ? QStringLiteral("S")
                                           : code == clsCourseData::FinishCode ? QStringLiteral("F")
                                                                               : QString::number(code));
                        }
                        // The name lists the points in order, as in S-31-32, and doubles as the
                        // key: equal names mean the same stretch.
                        const QString name = points.join(u'-');
                        auto it = std::find_if(m_segments.begin(), m_segments.end(),
                                               [&](const auto& s) { return s->SegmentName() == name; });
                        if (it != m_segments.end()) {
                            // Leg n starts at point n - 1, so a stretch from point 2 begins with
                            // leg 3. On the second course the point is shifted by the offset: with
                            // offset 1 it begins with leg 4.
                            addCourseClasses(**it, courseB.CourseIndex(), first + offset + 1);
                        } else {
                            auto segment = std::make_shared<clsSegmentData>();
                            segment->SetSegmentName(name);
                            // The first and last points only bound the stretch, so a run of three
                            // points has one control inside.
                            segment->SetControlCount(run - 2);
                            // Both courses are handled in one pass so that the classes are listed
                            // in the order of the data set, not course by course.
                            for (const auto& classData : m_classes) {
                                if (classData->CourseNum() == courseA.CourseIndex())
                                    segment->addTargetClass(classData->ClassName(), first + 1);
                                if (classData->CourseNum() == courseB.CourseIndex())
                                    segment->addTargetClass(classData->ClassName(), first + offset + 1);
                            }
                            m_segments.push_back(std::move(segment));
                        }
                    }
                    // Reset after each mismatch, also when the run was too short, so that separate
                    // matches are not added together.
                    run = 0;
                }
            }
        }
    }
}

// Lists the classes of the current root first, then the courses run by two or more classes, as
// comma-separated lines. A class line has its position first and an empty second field, as in
// "1,,M21,a,30"; a course line has the first field empty and the course number second, as in
// ",3,M21/W21,a_b,55". Without a current root the list is empty.
QStringList clsVantrel2::ClassAndCourseList() const
{
    QStringList list;
    const auto current = VantrelContext::instance().currentRoot();
    if (!current)
        return list;

    std::vector<CourseEntry> courses;
    int position = 0;
    for (const auto& classData : current->classes()) {
        ++position;
        list << QStringList{QString::number(position), QString(), classData->ClassName(), classData->FileName(),
                            QString::number(classData->LapCount())}
                    .join(u',');
        // Classes without a course would otherwise be merged as if they all ran a course numbered
        // 0.
        if (classData->CourseNum() == 0)
            continue;
        auto it = std::find_if(courses.begin(), courses.end(),
                               [&](const CourseEntry& e) { return e.courseNum == classData->CourseNum(); });
        CourseEntry entry;
        if (it == courses.end()) {
            entry.courseNum = classData->CourseNum();
            entry.names = ::CbasGeneral::Trim(classData->ClassName());
            entry.fileNames = ::CbasGeneral::Trim(classData->FileName());
        } else {
            // The entry is copied before the erase, which makes the iterator invalid.
            entry = *it;
            courses.erase(it);
            entry.names = ::CbasGeneral::Trim(entry.names + u'/' + classData->ClassName());
            entry.fileNames = ::CbasGeneral::Trim(entry.fileNames + u'_' + classData->FileName());
        }
        entry.runnerCount += classData->LapCount();
        ++entry.classCount;
        // An updated entry moves to the end: course entries follow their
        // last class.
        courses.push_back(entry);
    }
    // A course with a single class is left out, as its line would repeat the figures of the class
    // line.
    for (const auto& entry : courses)
        if (entry.classCount >= 2)
            list << QStringList{QString(), QString::number(entry.courseNum), entry.names, entry.fileNames,
                                QString::number(entry.runnerCount)}
                        .join(u',');
    return list;
}

// Takes a line of ClassAndCourseList apart again, in the same field order: class position, course
// number, name, file name, runner count. Fields missing at the end are read as empty text, so a
// short line does not fail.
void clsVantrel2::SeparateClassAndCourseValue(const QString& expression, QString& valueName, qint32& classIndex,
                                              qint32& courseNum, QString& fileName, qint32& runnerCount) const
{
    const QStringList fields = expression.split(u',');
    auto field = [&](int i) { return i < fields.size() ? ::CbasGeneral::Trim(fields[i]) : QString(); };
    classIndex = NumberText::leadingWholeNumber(field(0));
    courseNum = NumberText::leadingWholeNumber(field(1));
    valueName = field(2);
    fileName = field(3);
    runnerCount = NumberText::leadingWholeNumber(field(4));
}

// Sorts the runners within each class of this object; the order of the classes is left to
// SortClass.
void clsVantrel2::SortLap()
{
    for (const auto& classData : m_classes)
        classData->SortLap();
}

// Reorders the classes of the current root by a list of one-based positions. With four classes
// "3,1" gives 3, 1, 2, 4: the classes named come first and the rest follow in their former order.
void clsVantrel2::SortClass(const QString& orderExpression)
{
    const auto current = VantrelContext::instance().currentRoot();
    if (!current)
        return;
    auto& classes = current->m_classes;
    std::vector<bool> placed(classes.size(), false);
    std::vector<std::shared_ptr<clsClassData>> ordered;
    ordered.reserve(classes.size());
    for (const QString& part : orderExpression.split(u',')) {
        // Zero and negative positions are passed over, but one beyond the last class raises an
        // exception. The class list is still untouched then, because the new order is built aside
        // and moved in at the end.
        const qint32 position = NumberText::leadingWholeNumber(part);
        if (position <= 0)
            continue;
        if (size_t(position) > classes.size())
            throw std::out_of_range("class position " + std::to_string(position) + " out of range");
        // A position named twice is placed once.
        if (placed[size_t(position - 1)])
            continue;
        placed[size_t(position - 1)] = true;
        ordered.push_back(classes[size_t(position - 1)]);
    }
    for (size_t i = 0; i < classes.size(); ++i)
        if (!placed[i])
            ordered.push_back(classes[i]);
    classes = std::move(ordered);
}

// The minor number is padded to two digits, so 3 and 7 read 3.07; with the build number 12 the
// text is "3.07 ( Build 12 )".
QString clsVantrel2::Version(bool withTestBuild) const
{
    // The numbers come from the build settings (lapanalysis/Vantrel2/CMakeLists.txt).
    QString text = QString::number(VANTREL2_VERSION_MAJOR) + u'.'
        + QStringLiteral("%1").arg(VANTREL2_VERSION_MINOR, 2, 10, QLatin1Char('0'));
    if (withTestBuild)
        text += QStringLiteral(" ( Build ") + QString::number(VANTREL2_VERSION_REVISION) + QStringLiteral(" )");
    return text;
}

std::shared_ptr<_clsHtmlControl> clsVantrel2::HtmlControl() const
{
    return m_htmlControl;
}

// The control holds the root only weakly: a caller that keeps the control must keep the root too,
// or OutputTextMail raises an exception.
std::shared_ptr<_clsTextControl> clsVantrel2::TextControl() const
{
    return m_textControl;
}

} // namespace Vantrel2

// Entry point with an unmangled name, so it can be looked up by that name. The root is handed over
// through the pointer, whose target releases whatever it held before.
extern "C" void Vantrel2_CreateRoot(std::shared_ptr<Vantrel2::_clsVantrel2>* root)
{
    // With a null pointer no root is created, so the current root in the context stays as it was.
    if (root)
        *root = Vantrel2::clsVantrel2::create();
}
