#pragma once

#include <function/facade/FunctionWindow.h>

#include <QList>
#include <QString>

class QLineEdit;
class QListWidget;
class clsMainData;

// One runner found by the lap select search: its ID and its list line.
struct LapSelectLine {
    qint32 id = 0;
    QString text;
};

// The runners a typed text names, in the order of the runner collection:
// with its blanks removed, a text of fewer than two characters names nobody,
// a number (full-width digits too) names the runner of that ID, and any
// other text the runners whose name or reading, blanks removed, contains it.
// Clubs are not searched. It runs on every keystroke over every runner.
QList<LapSelectLine> LapSelectSearch(const clsMainData& mainData, const QString& typed);

// Lets runners find themselves by bib number or name and open their own lap
// edit window. One window object is kept by the facade; it changes no data.
class frmLapSelect : public FunctionWindow {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("ラップ入力");

    explicit frmLapSelect(basStandardFunction& refs, QWidget* parent = nullptr);

    void showWindow();

private:
    void search();
    void edit();

    QLineEdit* m_txtSearch = nullptr;
    QListWidget* m_lstSearch = nullptr;
};
