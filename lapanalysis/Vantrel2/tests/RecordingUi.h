#pragma once

#include <lapanalysis/Vantrel2/Vantrel2Ui.h>
#include <lapanalysis/Vantrel2/clsFileControl.h>

#include <QStringList>

#include <vector>

// The library's windows as a test sees them: every call recorded, the
// chooser answering what the test set.
class Vantrel2RecordingUi : public Vantrel2::_clsVantrel2Ui {
public:
    void ShowProgress() override { calls.append("show"); }
    void SetProgressPercent(qint32 percent) override { calls.append(QString::number(percent)); }
    void HideProgress() override { calls.append("hide"); }
    QString ChooseArchiveFile(const QStringList& fileNames) override
    {
        calls.append("choose " + fileNames.join(','));
        return answer;
    }
    void ShowMessage(const QString& text) override { calls.append("message " + text); }

    QStringList calls;
    QString answer;
};

// The percentages a file operation reports, in order.
class Vantrel2ProgressLog : public Vantrel2::_clsFileControlEvents {
public:
    void Progress(qint32 percent) override { percents.push_back(percent); }
    std::vector<int> percents;
};
