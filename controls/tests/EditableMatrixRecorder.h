/*
 * Turns the signals of an EditableMatrix into plain text lines that a test can compare, and gives
 * tests a way to the widgets inside the control. The recorder connects itself on construction;
 * from then on each connected signal appends one line to a shared list, and take() hands that list
 * over and empties it. The free functions look children up by object name, so they depend on the
 * names the control gives its parts.
 */
#pragma once

#include <controls/EditableMatrix/EditableMatrix.h>

#include <common/ui/GridSheet.h>
#include <common/ui/GridSheetModel.h>

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>

// Writes down every event of a matrix as one line, in the order raised.
class EditableMatrixRecorder {
public:
    // The matrix is the context object of the connections, so they end with it and not with the
    // recorder. The lambdas hold this, so the recorder has to stay alive, at the same address, for
    // as long as the matrix can raise signals.
    explicit EditableMatrixRecorder(EditableMatrix& m)
    {
        // The value and the flag arrive by reference but are only read, so recording leaves the
        // outcome of the check alone. The value is filled in last: a cell text holding %1 would
        // otherwise be taken for a placeholder by the next arg().
        QObject::connect(&m, &EditableMatrix::MatrixValidityCheck, &m,
                         [this](int r, int f, QString& value, bool&) { add(QStringLiteral("check %1 %2 %3").arg(r).arg(f).arg(value)); });
        QObject::connect(&m, &EditableMatrix::MatrixValueChanged, &m,
                         [this](int r, int f, const QString& value) { add(QStringLiteral("changed %1 %2 %3").arg(r).arg(f).arg(value)); });
        QObject::connect(&m, &EditableMatrix::SelectionChanged, &m,
                         [this](int r, int f) { add(QStringLiteral("selection %1 %2").arg(r).arg(f)); });
        QObject::connect(&m, &EditableMatrix::RecordIncreaseValidityCheck, &m,
                         [this](bool&) { add(QStringLiteral("record check")); });
        QObject::connect(&m, &EditableMatrix::RecordIncreased, &m, [this] { add(QStringLiteral("record increased")); });
        QObject::connect(&m, &EditableMatrix::FieldIncreaseValidityCheck, &m,
                         [this](bool&) { add(QStringLiteral("field check")); });
        QObject::connect(&m, &EditableMatrix::FieldIncreased, &m, [this] { add(QStringLiteral("field increased")); });
        QObject::connect(&m, &EditableMatrix::Click, &m,
                         [this](int r, int f) { add(QStringLiteral("click %1 %2").arg(r).arg(f)); });
        QObject::connect(&m, &EditableMatrix::DblClick, &m,
                         [this](int r, int f) { add(QStringLiteral("dblclick %1 %2").arg(r).arg(f)); });
        QObject::connect(&m, &EditableMatrix::Scroll, &m, [this] { add(QStringLiteral("scroll")); });
        QObject::connect(&m, &EditableMatrix::KeyDown, &m,
                         [this](int r, int f, int& key, Qt::KeyboardModifiers&) {
                             add(QStringLiteral("keydown %1 %2 %3").arg(r).arg(f).arg(key));
                         });
        // The character is a whole code point, so fromUcs4 is needed: one beyond 16 bits becomes
        // two QChars.
        QObject::connect(&m, &EditableMatrix::KeyPress, &m, [this](int r, int f, char32_t& c) {
            add(QStringLiteral("keypress %1 %2 ").arg(r).arg(f) + QString::fromUcs4(&c, 1));
        });
    }

    // Emptying the list lets a test act, take, act again and see only the events of the second
    // step.
    QStringList take()
    {
        QStringList taken = lines;
        lines.clear();
        return taken;
    }

    QStringList lines;

private:
    void add(const QString& line) { lines << line; }
};

// Needs a QTableView child named MainGrid whose model is a GridSheetModel; neither lookup is
// tested for null.
inline const GridSheet& sheetOf(EditableMatrix& m)
{
    auto* grid = m.findChild<QTableView*>(QStringLiteral("MainGrid"));
    return qobject_cast<GridSheetModel*>(grid->model())->sheet();
}

// Gives null when the matrix has no line edit of that name, so assert on it before use.
inline QLineEdit* txtEditOf(EditableMatrix& m)
{
    return m.findChild<QLineEdit*>(QStringLiteral("txtEdit"));
}

inline QComboBox* comboOf(EditableMatrix& m, const char* name)
{
    return m.findChild<QComboBox*>(QLatin1String(name));
}
