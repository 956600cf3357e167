#pragma once

#include "RunnerChangeWindow.h"

#include <QList>

class QListWidget;

// Marks many runners absent in one go: each ID typed is locked as it joins
// the list, so no other machine edits these runners meanwhile, and OK sends
// one "欠席" record per listed runner in a single change message.
class frmAbsent : public RunnerChangeWindow {
    Q_OBJECT
public:
    explicit frmAbsent(basStandardFunction& refs, QWidget* parent = nullptr);

    // The listed IDs in line order.
    const QList<qint32>& ListedIDs() const { return m_ids; }

private:
    void Load() override;
    QString CheckID(qint32 id) override;
    void IdChanged() override;
    bool QueryUnload() override;
    void NetworkDisconnected() override;

    QString lineText(qint32 id) const;
    bool newEntrySelected() const;
    void listClick();
    void selectNewEntry();
    void addStep();
    void deleteStep();
    void okStep();
    void SendAbsentees();
    void clearList();

    QListWidget* m_lstAbsent = nullptr;
    QPushButton* m_cmdAdd = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    QList<qint32> m_ids;
    // Set while the list fills the ID box, so its handler knows it was not
    // typed.
    bool m_filling = false;
};
