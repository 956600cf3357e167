#pragma once

#include "FakePrinterCatalogue.h"
#include "ScreenSize.h"
#include "TestFiles.h"
#include "WindowFit.h"

#include <common/print/PrinterCatalogue.h>
#include <common/ui/ElidedLabel.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QList>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// The line that tells the operator where the PDF printer saved a file, as it
// meets a window of the suite: a file in a folder of every length a path may
// have, up to the 255 bytes a path holds here, told on the window's status
// line as the PDF printer tells it when its job ends. The window must keep
// the width the operator gave it and stay on the screen, while the notice
// shows and after it has gone, and the notice must show the file's name,
// the whole path in its tooltip.
namespace SavedPdfNotice {

// The screens an operator's window meets: an old desktop's and a laptop's,
// at the desktop scales laptops are set to.
inline const ScreenSize::Screen Screens[] = {{QSize(1024, 768)},      {QSize(1024, 768), 125},
                                             {QSize(1024, 768), 150}, {QSize(1366, 768)},
                                             {QSize(1366, 768), 125}, {QSize(1366, 768), 150}};

// The most bytes a path of a saved file may have.
inline constexpr int MostPathBytes = 255;

// A name the PDF printer gives a job's file: the document's name and when
// it was printed.
inline QString FileName()
{
    return QStringLiteral("成績速報_20261217_093000.pdf");
}

// Where a file is saved, from the file in the folder itself up to a path of
// MostPathBytes, a character longer each time: folders named in Japanese as
// an organiser names an event's (three bytes a character), padded with
// digits to the length. The folders are made.
inline QStringList PathsOfEveryLength(const QString& folder)
{
    const QString name = FileName();
    QStringList paths{QDir(folder).filePath(name)};
    const QString words = QStringLiteral("第十二回関東オリエンテーリング選手権大会実行委員会");
    const int shortest = int(QDir(folder).filePath(QStringLiteral("x/") + name).toUtf8().size());
    QList<int> lengths;
    for (int length = shortest; length < MostPathBytes; length += 3)
        lengths << length;
    lengths << MostPathBytes;
    for (const int length : lengths) {
        const int bytes = length - shortest + 1;
        QString sub;
        for (int i = 0; i < bytes / 3; ++i)
            sub += words.at(i % words.size());
        sub += QString(bytes % 3, u'1');
        const QString path = QDir(folder).filePath(sub + u'/' + name);
        EXPECT_EQ(path.toUtf8().size(), length);
        EXPECT_TRUE(QDir(folder).mkpath(sub)) << sub.toStdString();
        paths << path;
    }
    return paths;
}

// Tells the program that the PDF printer saved a file at the path, as the
// printer does when a job ends.
inline void Saved(const QString& path)
{
    FilePrinterCatalogue printers(std::make_shared<FakePrinterCatalogue>(),
                                  [](const QString& proposed) { return proposed; });
    const PrinterCatalogue::JobFile file = printers.jobFile(FilePrinterCatalogue::PdfPrinterName);
    ASSERT_TRUE(file.written);
    file.written(path);
}

// The notice's time runs out now, as it does after its seconds.
inline void TimeRunsOut(const QStatusBar& bar)
{
    auto* timer = bar.findChild<QTimer*>(QStringLiteral("timNotice"));
    ASSERT_TRUE(timer);
    ASSERT_TRUE(timer->isActive());
    QMetaObject::invokeMethod(timer, "timeout");
}

// Lets the window take the size and place its layout and its window
// system give it.
inline void Settle(QMainWindow& window)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ScreenSize::Settled(window));
}

inline QRect onScreen(const QWidget& widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

inline std::string rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The window as it stood before the notice: on the screen, at its width.
inline void ExpectKept(const QMainWindow& window, int width, const char* when)
{
    // A maximised window's frame is the window system's: at a fractional
    // scale it rounds the frame to its own pixels, which may reach a pixel
    // past the area's far edges.
    const QRect area = window.isMaximized() ? window.screen()->availableGeometry().adjusted(0, 0, 1, 1)
                                            : window.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << when << ": the frame at " << rectText(window.frameGeometry()) << " on " << rectText(area);
    EXPECT_EQ(window.width(), width) << when;
}

// The notice of a file saved at the path, as it shows on the window.
inline void ExpectNoticeShown(const QMainWindow& window, const QString& path)
{
    const QString notice = QStringLiteral("PDF ファイルを保存しました：%1").arg(QDir::toNativeSeparators(path));
    const auto* label = window.statusBar()->findChild<QLabel*>(QStringLiteral("lblNotice"));
    ASSERT_TRUE(label) << "no notice on the window's status line";
    ASSERT_TRUE(label->isVisible());
    EXPECT_EQ(label->toolTip().toStdString(), notice.toStdString()) << "the whole path in its tooltip";
    const auto* elided = qobject_cast<const ElidedLabel*>(label);
    ASSERT_TRUE(elided) << "a notice as long as a path may be needs a line that gives way";
    const QString shown = elided->shownText();
    EXPECT_TRUE(shown.endsWith(QLatin1Char('/') + QFileInfo(path).fileName())) << "shows " << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("PDF "))) << "shows " << shown.toStdString();
    // The text drawn for real at its width stands within the line's room,
    // and the line as it renders itself inks as much: nothing of it is cut.
    const QRect room = label->contentsRect();
    const QRect drawn =
        WindowFit::Detail::ink(label->font(), QRect(QPoint(0, 0), room.size()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    EXPECT_LE(drawn.width(), room.width()) << "shows " << shown.toStdString();
    const QRect rendered = WindowFit::Detail::shownInk(*label, label->rect());
    EXPECT_GE(rendered.width() + 1, drawn.width()) << "shows " << shown.toStdString();
    // The line within the window and on the screen.
    const QRect line = onScreen(*label);
    EXPECT_TRUE(onScreen(window).contains(line)) << "the notice at " << rectText(line);
    EXPECT_TRUE(window.screen()->availableGeometry().contains(line)) << "the notice at " << rectText(line);
}

// Paths of every length, a character apart, told on the window one after
// another, each notice then left to run out: the window keeps its width
// and its place on the screen, and each notice shows its file's name.
// Stops at the first path that fails.
inline void ExpectEveryNoticeKeepsTheWindow(QMainWindow& window)
{
    TestFiles::TempFolder folder;
    Settle(window);
    const int width = window.width();
    ExpectKept(window, width, "before any notice");
    for (const QString& path : PathsOfEveryLength(folder.path())) {
        SCOPED_TRACE(QStringLiteral("a path of %1 bytes").arg(path.toUtf8().size()).toStdString());
        Saved(path);
        Settle(window);
        ExpectKept(window, width, "while the notice shows");
        ExpectNoticeShown(window, path);
        TimeRunsOut(*window.statusBar());
        Settle(window);
        ExpectKept(window, width, "after the notice has gone");
        EXPECT_FALSE(window.statusBar()->findChild<QLabel*>(QStringLiteral("lblNotice"))->isVisible());
        if (::testing::Test::HasFailure())
            return;
    }
}

} // namespace SavedPdfNotice
