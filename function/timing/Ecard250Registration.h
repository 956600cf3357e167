#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class EcardSubstitutionRead;
class clsEcardControl;
class clsEcardPenacheck;
class clsMainData;

// One card the built-in Emit 250 reader took and holds until it is
// registered. A read keeps the mode it was read in: a pre-run read is sent
// as a pre-run record even when the reader's mode changed meanwhile.
struct Ecard250PendingRead {
    bool preRun = false;
    // The REGNLY text (pre-run reads).
    QString text;
    // The penalty check of the read (normal reads).
    std::shared_ptr<clsEcardPenacheck> check;
};

// A change record as key and fields.
using Ecard250Record = QPair<QString, QString>;

// What one registration sends: the class message (normal reads only; sent
// even empty, before the registration, so the classes are Emit classes with
// their control counts when the finish data arrive) and the registration
// message, nothing when every read was registered before.
struct Ecard250Messages {
    bool sendClassMessage = false;
    QList<Ecard250Record> classRecords;
    QList<Ecard250Record> registration;
};

// The reader's headless rules: which card number a read is taken for, how a
// read is listed, and which records registering the pending reads makes.
namespace Ecard250Registration {

// The read's text with the card number that fits best among the physical
// number and the numbers the substitution table gives it: a fresh check for
// each scores 100 when the runner found started more than 30 seconds away
// from the card's start and 98 more when the result is not OK; the lowest
// score wins, the number added later among equals. A card the table does
// not know keeps its text.
QString ChooseSubstitute(const QString& text, const clsMainData& mainData, const clsEcardControl& control,
                         const EcardSubstitutionRead& substitution);

// The list line of a checked normal read; empty for an abnormal read, which
// has its own line (AbnormalLine) and is never registered.
QString ListLine(const clsEcardPenacheck& check, const clsMainData& mainData);
QString AbnormalLine(qint32 physicNum, const clsEcardPenacheck& check);
QString PreRunLine(qint32 cardNum);

Ecard250Messages Build(const QList<Ecard250PendingRead>& pending, const clsMainData& mainData,
                       const clsEcardControl& control);

} // namespace Ecard250Registration
