#pragma once

#include <QString>
#include <QStringList>

#include <QtGlobal>

#include <memory>

namespace Vantrel2 {

class clsClassData;

// The name and course figures a result list and an analysis share: how a
// data set is named as classes are added to it, and how it is looked up.
struct DataSetFields {
    QString name;
    QString fileName;
    bool isMix = false;
    qint32 controlCount = 0;
    qint32 length = 0;
    qint32 climb = 0;
    qint32 cutOffRank = 0;

    // Everything but the cut-off rank, which outlives a clear.
    void clear();
    // A name given by the caller: the file name follows it as a bare name.
    void setName(const QString& value);
    // The first class names the set; each further one joins it and makes it
    // mixed. A figure of 0 leaves the one an earlier class gave.
    void addClassNames(const clsClassData& classData);
    void takeCourseFigures(const clsClassData& classData);
    // "4500m ↑150m"; empty when the length is 0.
    QString classInfo() const;

    // A class of the current data set; null when it has none of that name or
    // position.
    static std::shared_ptr<clsClassData> findClass(const QString& className);
    static std::shared_ptr<clsClassData> findClass(int classIndex);
    // The names of the current data set's classes that run the course, in
    // class order; none for a course number of 0 or below.
    static QStringList classNamesOfCourse(qint32 courseNum);
};

} // namespace Vantrel2
