#pragma once

// The published face of the lap analysis library Vantrel2. Programs include
// this header, load the library by name with QLibrary (CreateRootByName) and
// call it only through these interfaces; they never link it.
//
// References are std::shared_ptr and "no object" is null. A member that
// fails throws a standard exception (std::out_of_range for a position or
// index outside its range), which a caller can catch without the library.

#include "Vantrel2Analysis.h"
#include "Vantrel2Charts.h"
#include "Vantrel2Controls.h"
#include "Vantrel2Data.h"
#include "Vantrel2Enums.h"
#include "Vantrel2Values.h"
#include "Vantrel2Pages.h"

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <QtGlobal>

#include <memory>

namespace Vantrel2 {

// One lap data set: the event, the classes with their runners' lap records,
// the courses and their shared stretches, and the working objects. The root
// made last is the library's current data set, through which the file
// control, the output objects and the class lists reach the classes.
class _clsVantrel2 {
public:
    virtual ~_clsVantrel2() = default;

    // The file the data set was last loaded from with success.
    virtual QString FileName() const = 0;
    virtual void SetFileName(const QString& value) = 0;
    // When the loaded lap file was written, in days; 0 when unknown.
    virtual double FileDate() const = 0;
    virtual void SetFileDate(double days) = 0;
    // Why the last file operation failed.
    virtual QString ErrorComment() const = 0;
    virtual std::shared_ptr<_clsAnalyzer> NewAnalyzer() = 0;
    virtual std::shared_ptr<_clsResultsHolder> NewResultsHolder() = 0;
    virtual std::shared_ptr<_clsEventData> EventData() const = 0;
    virtual std::shared_ptr<_clsFileControl> FileControl() const = 0;
    virtual std::shared_ptr<_clsGraphicControl> GraphicControl() const = 0;
    virtual std::shared_ptr<_clsHtmlControl> HtmlControl() const = 0;
    virtual std::shared_ptr<_clsTextControl> TextControl() const = 0;
    virtual std::shared_ptr<_clsConfigControl> ConfigControl() const = 0;
    virtual std::shared_ptr<_clsMetaData> MetaData() const = 0;

    // Class names are keys compared without letter case. The class of that
    // name, made and appended when there is none.
    virtual std::shared_ptr<_clsClassData> AddClass(const QString& className) = 0;
    virtual void RemoveClass(const QString& className) = 0;
    // Renames the first class named oldName exactly (letter case counts) and
    // its records. A name another class holds throws std::invalid_argument
    // and changes nothing.
    virtual void RenameClass(const QString& oldName, const QString& newName) = 0;
    // By name, or by position from 1; null when there is none.
    virtual std::shared_ptr<_clsClassData> ClassData(const QString& className) const = 0;
    virtual std::shared_ptr<_clsClassData> ClassData(int position) const = 0;
    virtual qint32 ClassCount() const = 0;
    virtual bool IsClassExists(const QString& className) const = 0;

    // The course with that number, made and appended when there is none.
    virtual std::shared_ptr<_clsCourseData> AddCourse(qint32 courseIndex) = 0;
    virtual void RemoveCourse(qint32 courseIndex) = 0;
    // By the course number as decimal text, or by position from 1; null
    // when there is none.
    virtual std::shared_ptr<_clsCourseData> CourseData(const QString& courseIndex) const = 0;
    virtual std::shared_ptr<_clsCourseData> CourseData(int position) const = 0;
    virtual qint32 CourseCount() const = 0;
    // Empties the courses and the segments.
    virtual void ClearCourse() = 0;
    virtual bool IsCourseExists(qint32 courseIndex) const = 0;

    // One entry per class of the current data set ("position,,name,file,
    // runners"), then one per course that two or more classes run
    // (",course,A/B,a_b,runners").
    virtual QStringList ClassAndCourseList() const = 0;
    virtual void SeparateClassAndCourseValue(const QString& expression, QString& valueName, qint32& classIndex,
                                             qint32& courseNum, QString& fileName, qint32& runnerCount) const = 0;
    virtual void SortLap() = 0;
    // Moves the classes at the listed positions ("3,1") of the current data
    // set to the front in that order; a position beyond the class count
    // throws std::out_of_range and changes nothing.
    virtual void SortClass(const QString& orderExpression) = 0;
    // Position from 1; std::out_of_range outside the list.
    virtual std::shared_ptr<_clsSegmentData> SegmentData(int index) const = 0;
    virtual qint32 SegmentCount() const = 0;
    virtual void MakeSegmentSet() = 0;
    // Empties the data set; the working objects stay.
    virtual void Clear() = 0;
    // "2.13", with withTestBuild followed by " ( Build n )".
    virtual QString Version(bool withTestBuild = true) const = 0;

    // The public objects programs make by registered name ("Vantrel2.
    // clsChartObject", "Vantrel2.clsPrintBook"), each new, and the picture a
    // chart is drawn on when no window shows it.
    virtual std::shared_ptr<_clsChartObject> NewChartObject() const = 0;
    virtual std::shared_ptr<CclsPrintBook> NewPrintBook() const = 0;
    virtual std::shared_ptr<_clsPictureBox> NewPictureBox(int width, int height) const = 0;
};

// The exported C function that makes a root: it stores the new root, which
// becomes the current data set, in *root.
using CreateRootFunction = void (*)(std::shared_ptr<_clsVantrel2>* root);
inline constexpr char LibraryName[] = "Vantrel2";
inline constexpr char CreateRootSymbol[] = "Vantrel2_CreateRoot";

// Loads the library from folder (the program's own, in practice) and makes a
// root. Null when the library is not installed or not this library; then
// *errorText, when given, says why. The library stays loaded while library
// holds it, and the root and everything taken from it must be released
// before the library is unloaded.
inline std::shared_ptr<_clsVantrel2> CreateRootByName(QLibrary& library, const QString& folder,
                                                     QString* errorText = nullptr)
{
    library.setFileName(folder + QLatin1Char('/') + QLatin1String(LibraryName));
    auto create = library.load() ? reinterpret_cast<CreateRootFunction>(library.resolve(CreateRootSymbol)) : nullptr;
    if (!create) {
        if (errorText)
            *errorText = library.errorString();
        return nullptr;
    }
    std::shared_ptr<_clsVantrel2> root;
    create(&root);
    return root;
}

} // namespace Vantrel2

extern "C" void Vantrel2_CreateRoot(std::shared_ptr<Vantrel2::_clsVantrel2>* root);
