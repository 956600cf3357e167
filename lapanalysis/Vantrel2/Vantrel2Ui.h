#pragma once

#include "Vantrel2Controls.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QListWidget;
class QWidget;

namespace Vantrel2 {

// The progress window of a load: a red bar across a white field.
class frmProgressBar : public QDialog {
    Q_OBJECT
public:
    explicit frmProgressBar(QWidget* parent = nullptr);
    // Sets the bar to the share and repaints it at once: the readers do not
    // return to the event loop while they read.
    void SetPercent(int percent);
    int percent() const { return m_percent; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_percent = 0;
    bool m_barVisible = false;
};

// The chooser of one lap file among those an archive held.
class frmUseLha : public QDialog {
    Q_OBJECT
public:
    explicit frmUseLha(const QStringList& fileNames, QWidget* parent = nullptr);
    // The name chosen with OK; "" after Cancel or OK without a selection.
    QString chosenFileName() const { return m_chosen; }
    QListWidget* lstFile() const { return m_list; }

private:
    void cmdOK_Click();

    QListWidget* m_list = nullptr;
    QString m_chosen;
};

// The library's own windows. Without a widget application (a host that runs
// without windows) nothing is shown and the chooser answers "".
class Vantrel2Ui : public _clsVantrel2Ui {
public:
    ~Vantrel2Ui() override;
    void ShowProgress() override;
    void SetProgressPercent(qint32 percent) override;
    void HideProgress() override;
    QString ChooseArchiveFile(const QStringList& fileNames) override;
    void ShowMessage(const QString& text) override;

private:
    std::unique_ptr<frmProgressBar> m_progress;
};

} // namespace Vantrel2
