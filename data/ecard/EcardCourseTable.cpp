/*
 * Holds one row of course settings per class, made at the first write to that class. Control.dat
 * blocks come in through Apply, which turns each entry into an AddUnit or SetStartsOnUnit call;
 * both write through writableRow, while the getters read through row and leave the table's size
 * alone. Class indexes and positions count from 1 and are checked before they are shifted to array
 * indexes. Units add up from call to call until Clear empties the table.
 */
#include "EcardCourseTable.h"

#include "EcardSettingsFile.h"

#include <stdexcept>

namespace {

void checkClass(qint32 classIndex)
{
    if (classIndex < 1)
        throw std::out_of_range("class index out of range");
}

void checkPost(qint32 postNumber)
{
    if (postNumber < 1 || postNumber > EcardCourseSettings::FinishPost)
        throw std::out_of_range("course position out of range");
}

} // namespace

const EcardCourseTable::ClassRow* EcardCourseTable::row(qint32 classIndex) const
{
    checkClass(classIndex);
    // Null for a class beyond the table; the getters turn that into their defaults. The pointer is
    // good only until the table grows or is cleared.
    return size_t(classIndex) <= m_rows.size() ? &m_rows[size_t(classIndex) - 1] : nullptr;
}

EcardCourseTable::ClassRow& EcardCourseTable::writableRow(qint32 classIndex)
{
    checkClass(classIndex);
    // Lower classes get default rows too: class 7 in an empty table makes rows 1 to 7.
    if (size_t(classIndex) > m_rows.size())
        m_rows.resize(size_t(classIndex));
    return m_rows[size_t(classIndex) - 1];
}

qint32 EcardCourseTable::EcardControlCount(qint32 classIndex) const
{
    const ClassRow* r = row(classIndex);
    return r ? r->controlCount : 0;
}

bool EcardCourseTable::IsPunchingFinish(qint32 classIndex) const
{
    return EcardUnitCountValue(classIndex, FinishPost) != 0;
}

qint32 EcardCourseTable::EcardUnitCountValue(qint32 classIndex, qint32 postNumber) const
{
    checkPost(postNumber);
    const ClassRow* r = row(classIndex);
    return r ? r->unitCount[size_t(postNumber) - 1] : 0;
}

qint32 EcardCourseTable::EcardUnitNumberValue(qint32 classIndex, qint32 postNumber, qint32 countNumber) const
{
    checkPost(postNumber);
    if (countNumber < 1 || countNumber > MaxAlternatives)
        throw std::out_of_range("unit alternative out of range");
    const ClassRow* r = row(classIndex);
    return r ? r->units[size_t(postNumber) - 1][size_t(countNumber) - 1] : 0;
}

bool EcardCourseTable::IsLiftUpStart(qint32 classIndex) const
{
    const ClassRow* r = row(classIndex);
    return !(r && r->startsOnUnit);
}

void EcardCourseTable::AddUnit(qint32 classIndex, qint32 postNumber, qint32 unitNumber)
{
    checkPost(postNumber);
    ClassRow& r = writableRow(classIndex);
    // The count is the highest control position given, not the number of positions: units at 1 and
    // 4 give 4, with 2 and 3 empty.
    if (postNumber != FinishPost && postNumber > r.controlCount)
        r.controlCount = postNumber;
    qint32& count = r.unitCount[size_t(postNumber) - 1];
    if (count >= MaxAlternatives)
        return;
    r.units[size_t(postNumber) - 1][size_t(count)] = unitNumber;
    ++count;
}

void EcardCourseTable::SetStartsOnUnit(qint32 classIndex, bool value)
{
    writableRow(classIndex).startsOnUnit = value;
}

void EcardCourseTable::Apply(const EcardControlBlock& block, const QList<qint32>& classIndexes)
{
    for (const EcardControlEntry& entry : block.entries) {
        for (qint32 classIndex : classIndexes) {
            // The last start line wins: a value other than -1 sets the class back to a lift-up
            // start.
            if (entry.position == 0)
                SetStartsOnUnit(classIndex, entry.value == -1);
            else
                AddUnit(classIndex, entry.position, entry.value);
        }
    }
}

void EcardCourseTable::Clear()
{
    m_rows.clear();
}
