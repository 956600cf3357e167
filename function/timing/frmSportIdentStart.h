#pragma once

#include <function/facade/FunctionWindow.h>

#include <QList>
#include <QSet>
#include <QStringList>

class QFileDialog;
class QLabel;
class QListWidget;
class QPushButton;

// "ＳＩスタートチェック": the start numbers of SI start texts tell which
// runners started; the runners of the event who did not, and have not
// returned either, are sent as absent on "ＯＫ". Start data read add up
// until the window closes.
class frmSportIdentStart : public FunctionWindow {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("ＳＩスタートチェック");

    explicit frmSportIdentStart(basStandardFunction& refs, QWidget* parent = nullptr);

    // The start numbers of an SI start text's lines (as ReadTextLines gives
    // them): those of every "Stno" column of line 6, on every line after the
    // "Prod" line.
    static QList<qint32> StartNumbers(const QStringList& lines);
    // Reads the lines of one start text into the started IDs.
    void ReadStartData(const QStringList& lines);

    bool IsEventID(qint32 id) const { return m_eventIDs.contains(id); }
    bool IsStartedID(qint32 id) const { return m_startedIDs.contains(id); }
    void SetEventID(qint32 id, bool flag);
    void SetStartedID(qint32 id, bool flag);
    void RefreshList();

private:
    void Command1_Click();
    void Command2_Click();

    // Sets rather than a table of every possible number: "ＯＫ" walks the
    // IDs that either holds, whatever the range of start numbers.
    QSet<qint32> m_eventIDs;
    QSet<qint32> m_startedIDs;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QListWidget* m_lstNoRet = nullptr;
    QFileDialog* m_dlgStartData = nullptr;
};
