/*
 * Keeps one lap data set in memory: classes, courses and segments in vectors, and single objects
 * for the event, metadata, files, configuration, graphics, HTML and text. Lookups by name or
 * course number pass through two private position functions that count from 1, and the existence
 * tests ask the same functions. File readers build records elsewhere and append them through the
 * Add...Object calls, working on the concrete classes, while other callers see the abstract
 * interface types.
 */
#pragma once

#include "Vantrel2.h"

#include <common/TimeValue.h>

#include <memory>
#include <vector>

namespace Vantrel2 {

// Forward declarations are enough for the shared_ptr members. Converting one to its base-class
// pointer needs the complete class, which is why getters such as EventData() are declared here but
// not defined inline.
class clsClassData;
class clsConfigControl;
class clsCourseData;
class clsEventData;
class clsFileControl;
class clsGraphicControl;
class clsHtmlControl;
class clsTextControl;
class clsMetaData;
class clsSegmentData;

// The root of one lap data set. Make it with create(): the new root becomes
// the library's current data set.
class clsVantrel2 : public _clsVantrel2 {
public:
    static std::shared_ptr<clsVantrel2> create();

    QString FileName() const override { return m_fileName; }
    void SetFileName(const QString& value) override { m_fileName = value; }
    // The interface carries the date as a plain number of days, so 0.5 is twelve hours; the field
    // holds a TimeValue, and the conversion happens at this boundary.
    double FileDate() const override { return m_fileDate.days(); }
    void SetFileDate(double days) override { m_fileDate = TimeValue::fromDays(days); }
    QString ErrorComment() const override;
    std::shared_ptr<_clsAnalyzer> NewAnalyzer() override;
    std::shared_ptr<_clsResultsHolder> NewResultsHolder() override;
    std::shared_ptr<_clsEventData> EventData() const override;
    std::shared_ptr<_clsFileControl> FileControl() const override;
    std::shared_ptr<_clsGraphicControl> GraphicControl() const override;
    std::shared_ptr<_clsHtmlControl> HtmlControl() const override;
    std::shared_ptr<_clsTextControl> TextControl() const override;
    std::shared_ptr<_clsConfigControl> ConfigControl() const override;
    std::shared_ptr<_clsMetaData> MetaData() const override;

    std::shared_ptr<_clsClassData> AddClass(const QString& className) override;
    void RemoveClass(const QString& className) override;
    void RenameClass(const QString& oldName, const QString& newName) override;
    std::shared_ptr<_clsClassData> ClassData(const QString& className) const override;
    std::shared_ptr<_clsClassData> ClassData(int position) const override;
    qint32 ClassCount() const override { return qint32(m_classes.size()); }
    // A position of 0 means no match, so the test is for more than 0. Letter case is ignored as in
    // the lookup itself: "m21a" finds M21A.
    bool IsClassExists(const QString& className) const override { return classPosition(className) > 0; }

    std::shared_ptr<_clsCourseData> AddCourse(qint32 courseIndex) override;
    void RemoveCourse(qint32 courseIndex) override;
    // The argument type picks the overload. A course index goes in as text and an int is a place
    // in the list, so CourseData("3") and CourseData(3) can be different courses.
    std::shared_ptr<_clsCourseData> CourseData(const QString& courseIndex) const override;
    std::shared_ptr<_clsCourseData> CourseData(int position) const override;
    qint32 CourseCount() const override { return qint32(m_courses.size()); }
    void ClearCourse() override;
    bool IsCourseExists(qint32 courseIndex) const override { return coursePosition(courseIndex) > 0; }

    QStringList ClassAndCourseList() const override;
    // The expression is the input; the five reference parameters carry the parts back to the
    // caller.
    void SeparateClassAndCourseValue(const QString& expression, QString& valueName, qint32& classIndex,
                                     qint32& courseNum, QString& fileName, qint32& runnerCount) const override;
    void SortLap() override;
    void SortClass(const QString& orderExpression) override;
    std::shared_ptr<_clsSegmentData> SegmentData(int index) const override;
    qint32 SegmentCount() const override { return qint32(m_segments.size()); }
    void MakeSegmentSet() override;
    void Clear() override;
    QString Version(bool withTestBuild = true) const override;
    std::shared_ptr<_clsChartObject> NewChartObject() const override;
    std::shared_ptr<CclsPrintBook> NewPrintBook() const override;
    std::shared_ptr<_clsPictureBox> NewPictureBox(int width, int height) const override;

    // Library-internal, for the file readers: appends a record made
    // elsewhere; false (and nothing added) when its key is taken.
    bool AddClassObject(const std::shared_ptr<clsClassData>& classData);
    bool AddCourseObject(const std::shared_ptr<clsCourseData>& course);
    // Refers to the live vector: adding or removing a class can invalidate iterators held by the
    // caller. The records behind the pointers stay modifiable.
    const std::vector<std::shared_ptr<clsClassData>>& classes() const { return m_classes; }
    const std::vector<std::shared_ptr<clsCourseData>>& courses() const { return m_courses; }
    // Differs from FileDate() by letter case alone. This pair passes the TimeValue through without
    // turning it into a double of days and back.
    TimeValue fileDate() const { return m_fileDate; }
    void setFileDate(TimeValue value) { m_fileDate = value; }

private:
    // Private, so std::make_shared cannot build a root from outside; create() is the way in.
    clsVantrel2();

    // Positions from 1, 0 for none. Class names compare without letter case.
    int classPosition(const QString& className) const;
    int coursePosition(qint32 courseIndex) const;
    // Lists the classes of a course in a segment, each with its start leg.
    void addCourseClasses(clsSegmentData& segment, qint32 courseIndex, int startLeg) const;

    QString m_fileName;
    TimeValue m_fileDate;
    // The vector order is the public numbering: element 0 is position 1. Ownership is shared, so a
    // record a caller still holds outlives its removal from here.
    std::vector<std::shared_ptr<clsClassData>> m_classes;
    std::vector<std::shared_ptr<clsCourseData>> m_courses;
    std::vector<std::shared_ptr<clsSegmentData>> m_segments;
    std::shared_ptr<clsEventData> m_eventData;
    std::shared_ptr<clsMetaData> m_metaData;
    std::shared_ptr<clsFileControl> m_fileControl;
    std::shared_ptr<clsConfigControl> m_configControl;
    std::shared_ptr<clsGraphicControl> m_graphicControl;
    // Made by create(): they read the version, event and settings of their root.
    std::shared_ptr<clsHtmlControl> m_htmlControl;
    std::shared_ptr<clsTextControl> m_textControl;
};

} // namespace Vantrel2
