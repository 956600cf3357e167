#pragma once

#include "RunnerChangeWindow.h"

#include <QList>

class NameSearchHolder;
class QListWidget;

// Declares substitute runners: each declaration names who runs in a
// registered runner's place, its ID locked until the window closes, and
// OK sends every declaration together in one change message.
class frmPinchRunner : public RunnerChangeWindow {
    Q_OBJECT
public:
    explicit frmPinchRunner(basStandardFunction& refs, QWidget* parent = nullptr);

    // One pending declaration.
    struct Declaration {
        qint32 id = 0;
        QString name;
        QString club;
    };

    // Empties the list and closes without sending or asking.
    void NetworkError();
    const QList<Declaration>& Declarations() const { return m_declarations; }

private:
    void Load() override;
    QString CheckID(qint32 id) override;
    void IdChanged() override;
    QString NoHandleText() const override;
    bool QueryUnload() override;
    void NetworkDisconnected() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString lineText(const Declaration& declaration) const;
    bool newEntrySelected() const;
    void selectNewEntry();
    void listClick();
    void addStep();
    void deleteStep();
    void okStep();
    void RegisterData();
    void clearList();
    void nameSelected(const QString& namae, const QString& shozoku);

    QListWidget* m_lstData = nullptr;
    QLineEdit* m_txtData = nullptr;
    QLineEdit* m_txtPinchRunner = nullptr;
    QLineEdit* m_txtShozoku = nullptr;
    QPushButton* m_cmdAdd = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    NameSearchHolder* m_nameSelect = nullptr;
    QList<Declaration> m_declarations;
};
