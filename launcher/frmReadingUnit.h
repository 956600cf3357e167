#pragma once

#include <data/ecard/Ecard250FrameAssembler.h>

#include <QString>
#include <QWidget>

class QLabel;
class clsBackupLabel;
class clsEcardTagData;
class ctlEcard250Reader;

// "正解カード読み取り": learns a class's unit setting text from a model
// e-card laid on an Emit 250 reading unit. Each card the reader takes is
// shown as its backup label seen from the back, and its punched units
// become the text handed to the class setting through ReadData. The
// operator connects the reader with its own button.
class frmReadingUnit : public QWidget {
    Q_OBJECT
public:
    // The clock goes to the reader; without one the program's clock is read.
    explicit frmReadingUnit(QWidget* parent = nullptr, Ecard250FrameAssembler::Clock clock = {});

    ctlEcard250Reader* reader() const { return m_reader; }
    // The backup label shown, line by line.
    QString labelText() const;

    // The unit setting text a card teaches: "0" (a lift-up start), then
    // every unit code of slots 2 to 50 in slot order but the empty slots and
    // the reading unit's own 250, each after "→". Slot 1 is not looked at.
    static QString UnitDataOf(const clsEcardTagData& card);

signals:
    void ReadData(const QString& UnitData);

private:
    void ctlEcard250Reader1_ReadTag(const clsEcardTagData& TagData);
    void showLabel(const clsBackupLabel& picture);

    ctlEcard250Reader* m_reader = nullptr;
    QLabel* m_label1 = nullptr;
};
