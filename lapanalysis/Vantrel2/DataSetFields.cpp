/*
 * Builds the name, file name and course figures of a data set as classes are added, and looks
 * classes up in the current root. The naming methods work on the fields of one object, where an
 * empty name marks a set that has no class yet; the static lookups use no fields and ask
 * VantrelContext for the root at each call.
 */
#include "DataSetFields.h"

#include "VantrelContext.h"
#include "clsClassData.h"
#include "clsVantrel2.h"

namespace Vantrel2 {

void DataSetFields::clear()
{
    name.clear();
    fileName.clear();
    isMix = false;
    controlCount = 0;
    length = 0;
    climb = 0;
}

void DataSetFields::setName(const QString& value)
{
    name = value;
    // Output files are named from it: one bare name, as a class's is.
    fileName = clsClassData::deriveFileName(value);
    isMix = true;
}

void DataSetFields::addClassNames(const clsClassData& classData)
{
    // After setName the name is already filled, so even the first class joins it: "A" and "B"
    // become "A/B". A joined set drops the cut-off rank to 0.
    if (name.isEmpty()) {
        name = classData.ClassName();
        fileName = classData.FileName();
        cutOffRank = classData.CutOffRank();
    } else {
        name += u'/' + classData.ClassName();
        fileName += u'_' + classData.FileName();
        isMix = true;
        cutOffRank = 0;
    }
}

void DataSetFields::takeCourseFigures(const clsClassData& classData)
{
    // The last figure other than 0 wins: lengths 4500, 0, 5200 leave 5200.
    if (classData.ControlCount() != 0)
        controlCount = classData.ControlCount();
    if (classData.Length() != 0)
        length = classData.Length();
    if (classData.Climb() != 0)
        climb = classData.Climb();
}

QString DataSetFields::classInfo() const
{
    if (length == 0)
        return QString();
    QString info = QString::number(length) + u'm';
    if (climb != 0)
        info += QStringLiteral(" ↑") + QString::number(climb) + u'm';
    return info;
}

std::shared_ptr<clsClassData> DataSetFields::findClass(const QString& className)
{
    const auto root = VantrelContext::instance().currentRoot();
    if (!root || !root->IsClassExists(className))
        return nullptr;
    return std::static_pointer_cast<clsClassData>(root->ClassData(className));
}

std::shared_ptr<clsClassData> DataSetFields::findClass(int classIndex)
{
    const auto root = VantrelContext::instance().currentRoot();
    if (!root || classIndex < 1 || classIndex > root->ClassCount())
        return nullptr;
    // The range test above keeps a bad position from reaching the root, whose positions count from
    // 1.
    return std::static_pointer_cast<clsClassData>(root->ClassData(classIndex));
}

QStringList DataSetFields::classNamesOfCourse(qint32 courseNum)
{
    QStringList names;
    const auto root = VantrelContext::instance().currentRoot();
    // Without this test, 0 would gather every class whose CourseNum is 0 as if they shared a
    // course.
    if (courseNum <= 0 || !root)
        return names;
    for (const auto& classData : root->classes())
        if (classData->CourseNum() == courseNum)
            names.append(classData->ClassName());
    return names;
}

} // namespace Vantrel2
