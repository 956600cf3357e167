#pragma once

#include <common/CbasGeneral.h>
#include <common/Result.h>
#include <common/TimeValue.h>
#include <common/print/PrintDevice.h>
#include <common/print/PrintFont.h>

#include <QString>

#include <stdexcept>

// Small pieces the print jobs of this folder share; not for use outside it.
namespace PrintJobParts {

// What the operator is told when a job fails.
inline const QString PrintFailed = QStringLiteral("印刷時にエラーが発生しました");

// Anything that goes wrong inside a job ends it through here.
struct PrintFailure : std::runtime_error {
    explicit PrintFailure(const QString& why, bool toldInWords = false)
        : std::runtime_error(why.toStdString()), words(toldInWords ? why : QString())
    {
    }
    // What the printer, its file or a store said, in the operator's words:
    // a PDF the full disk cut short, a text map that could not be mended.
    QString words;
};

inline void check(const Status& status)
{
    if (!status)
        throw PrintFailure(status.error(), true);
}

// What the operator reads of a failed job: PrintFailed, then what the
// device said of it, when it said something, so that a file not written or
// kept as printed is named with its reason.
inline QString failureText(const QString& words)
{
    return words.isEmpty() ? PrintFailed : PrintFailed + u'\n' + words;
}
inline QString failureText(const std::exception& failure)
{
    const auto* told = dynamic_cast<const PrintFailure*>(&failure);
    return failureText(told ? told->words : QString());
}
inline QString failureText(const Status& status)
{
    return failureText(status.error());
}

// The colour of the jobs' text and lines.
inline constexpr qint32 Black = 0;

// The device's sheets: a sheet is begun only when something is drawn on
// it, so a page range or the break after the last page leaves no empty one.
class Sheets {
public:
    explicit Sheets(PrintDevice& device) : m_device(device) {}
    void newSheet()
    {
        if (m_drawn)
            m_pending = true;
    }
    void beforeDrawing()
    {
        if (m_pending) {
            m_pending = false;
            check(m_device.NewPage());
        }
        m_drawn = true;
    }

private:
    PrintDevice& m_device;
    bool m_drawn = false;
    bool m_pending = false;
};

// A plain font of the layouts: face and size, no style.
inline PrintFont font(const char* face, double points)
{
    PrintFont f;
    f.name = QString::fromUtf8(face);
    f.size = points;
    return f;
}

// A start time as the reception prints show it.
inline QString timeText(TimeValue time)
{
    return CbasGeneral::FormatTime(time, QStringLiteral("hh:nn:ss"));
}

} // namespace PrintJobParts
