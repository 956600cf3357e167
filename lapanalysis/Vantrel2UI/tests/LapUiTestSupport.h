#pragma once

// What the tests of the lap controls and of their hosts share: the lap
// library loaded by name as a program loads it, a recording stand-in for the
// library's windows, and a driver for a modal print preview.

#include <lapanalysis/Vantrel2/Vantrel2.h>

#include <common/print/frmPrintPreview.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLibrary>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace LapUiTest {

// Loaded once and never unloaded: the roots' code lives in the library.
inline QLibrary& library()
{
    static QLibrary loaded;
    return loaded;
}

// A new data set, which becomes the library's current one.
inline std::shared_ptr<Vantrel2::_clsVantrel2> newRoot(QString* error = nullptr)
{
    return Vantrel2::CreateRootByName(library(), QCoreApplication::applicationDirPath(), error);
}

// The library's windows as a test sees them: every call recorded.
class RecordingUi : public Vantrel2::_clsVantrel2Ui {
public:
    void ShowProgress() override { calls << QStringLiteral("show"); }
    void SetProgressPercent(qint32 percent) override { calls << QString::number(percent); }
    void HideProgress() override { calls << QStringLiteral("hide"); }
    QString ChooseArchiveFile(const QStringList&) override { return QString(); }
    void ShowMessage(const QString& text) override { calls << QStringLiteral("message ") + text; }

    QStringList calls;
};

// Runs steps on the print preview once it shows as the modal window, for as
// long as the returned timer lives; the steps should close it.
inline std::unique_ptr<QTimer> onPreview(std::function<void(frmPrintPreview&)> steps)
{
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(0);
    QTimer* raw = poll.get();
    QObject::connect(raw, &QTimer::timeout, raw, [raw, steps = std::move(steps)] {
        auto* preview = qobject_cast<frmPrintPreview*>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible())
            return;
        raw->stop();
        steps(*preview);
        if (preview->isVisible())
            preview->reject();
    });
    poll->start();
    return poll;
}

inline QPushButton* previewButton(frmPrintPreview& preview, const char* name)
{
    return preview.findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace LapUiTest
