/*
 * Wraps a real library root and passes calls on to it, while answering Version() from a string
 * given at construction. Code that checks the library version can thus be run against a different
 * one with working data behind it. The wrapper keeps no event data of its own: changes made
 * through it land in the wrapped root, and other holders of that root see them.
 */
#pragma once

#include <lapanalysis/Vantrel2/Vantrel2.h>

#include <memory>

namespace Vantrel2 {

// The library's root as another version of it would report itself: every
// member goes to the real root, Version excepted.
class OtherVersionRoot : public Vantrel2::_clsVantrel2 {
public:
    // The inner root must not be null, since the forwarding members dereference it unchecked.
    // Ownership is shared, so it lives at least as long as this wrapper. The version text is taken
    // as it is, with no check of its form.
    OtherVersionRoot(std::shared_ptr<_clsVantrel2> inner, QString version)
        : m_inner(std::move(inner)), m_version(std::move(version))
    {
    }
    // The one answer that does not come from m_inner. With a version of "9.9.9" it returns
    // "9.9.9", or "9.9.9 ( Build 7 )" when the test build is asked for.
    QString Version(bool withTestBuild) const override
    {
        return withTestBuild ? m_version + QStringLiteral(" ( Build 7 )") : m_version;
    }

    QString FileName() const override { return m_inner->FileName(); }
    void SetFileName(const QString& value) override { m_inner->SetFileName(value); }
    double FileDate() const override { return m_inner->FileDate(); }
    void SetFileDate(double days) override { m_inner->SetFileDate(days); }
    QString ErrorComment() const override { return m_inner->ErrorComment(); }
    // Objects handed out here and by the getters below are the inner root's own, not wrapped. Only
    // a version asked of this object itself is the substituted one.
    std::shared_ptr<_clsAnalyzer> NewAnalyzer() override { return m_inner->NewAnalyzer(); }
    std::shared_ptr<_clsResultsHolder> NewResultsHolder() override { return m_inner->NewResultsHolder(); }
    std::shared_ptr<_clsEventData> EventData() const override { return m_inner->EventData(); }
    std::shared_ptr<_clsFileControl> FileControl() const override { return m_inner->FileControl(); }
    std::shared_ptr<_clsGraphicControl> GraphicControl() const override { return m_inner->GraphicControl(); }
    std::shared_ptr<_clsHtmlControl> HtmlControl() const override { return m_inner->HtmlControl(); }
    std::shared_ptr<_clsTextControl> TextControl() const override { return m_inner->TextControl(); }
    std::shared_ptr<_clsChartObject> NewChartObject() const override { return m_inner->NewChartObject(); }
    std::shared_ptr<CclsPrintBook> NewPrintBook() const override { return m_inner->NewPrintBook(); }
    std::shared_ptr<_clsPictureBox> NewPictureBox(int width, int height) const override
    {
        return m_inner->NewPictureBox(width, height);
    }
    std::shared_ptr<_clsConfigControl> ConfigControl() const override { return m_inner->ConfigControl(); }
    std::shared_ptr<_clsMetaData> MetaData() const override { return m_inner->MetaData(); }
    std::shared_ptr<_clsClassData> AddClass(const QString& className) override { return m_inner->AddClass(className); }
    void RemoveClass(const QString& className) override { m_inner->RemoveClass(className); }
    void RenameClass(const QString& oldName, const QString& newName) override { m_inner->RenameClass(oldName, newName); }
    std::shared_ptr<_clsClassData> ClassData(const QString& className) const override
    {
        return m_inner->ClassData(className);
    }
    std::shared_ptr<_clsClassData> ClassData(int position) const override { return m_inner->ClassData(position); }
    qint32 ClassCount() const override { return m_inner->ClassCount(); }
    bool IsClassExists(const QString& className) const override { return m_inner->IsClassExists(className); }
    std::shared_ptr<_clsCourseData> AddCourse(qint32 courseIndex) override { return m_inner->AddCourse(courseIndex); }
    void RemoveCourse(qint32 courseIndex) override { m_inner->RemoveCourse(courseIndex); }
    // The course index is text here, whereas AddCourse(), RemoveCourse() and IsCourseExists() take
    // a number. An int argument selects the overload below, which is declared with a position, so
    // convert an index to text before looking a course up by it.
    std::shared_ptr<_clsCourseData> CourseData(const QString& courseIndex) const override
    {
        return m_inner->CourseData(courseIndex);
    }
    std::shared_ptr<_clsCourseData> CourseData(int position) const override { return m_inner->CourseData(position); }
    qint32 CourseCount() const override { return m_inner->CourseCount(); }
    void ClearCourse() override { m_inner->ClearCourse(); }
    bool IsCourseExists(qint32 courseIndex) const override { return m_inner->IsCourseExists(courseIndex); }
    QStringList ClassAndCourseList() const override { return m_inner->ClassAndCourseList(); }
    // The last five parameters are outputs. They are passed on as the caller's own references, so
    // the inner root writes straight into the caller's variables and nothing needs copying back.
    void SeparateClassAndCourseValue(const QString& expression, QString& valueName, qint32& classIndex,
                                     qint32& courseNum, QString& fileName, qint32& runnerCount) const override
    {
        m_inner->SeparateClassAndCourseValue(expression, valueName, classIndex, courseNum, fileName, runnerCount);
    }
    void SortLap() override { m_inner->SortLap(); }
    void SortClass(const QString& orderExpression) override { m_inner->SortClass(orderExpression); }
    std::shared_ptr<_clsSegmentData> SegmentData(int index) const override { return m_inner->SegmentData(index); }
    qint32 SegmentCount() const override { return m_inner->SegmentCount(); }
    void MakeSegmentSet() override { m_inner->MakeSegmentSet(); }
    void Clear() override { m_inner->Clear(); }

private:
    // A const member can still call a non-const one through this pointer, as constness does not
    // carry over to the object a shared_ptr points to.
    std::shared_ptr<_clsVantrel2> m_inner;
    QString m_version;
};

} // namespace Vantrel2
