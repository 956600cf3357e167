/*
 * Shows two boxes and reports the chosen one through modeChosen as 1 or 2, leaving the start
 * itself to whoever is connected. The constructor puts this window's event filter on each box, its
 * text and its picture, and the filter turns a mouse release on a text or picture into a call of
 * choose. Arrays are indexed from 0 but modes count from 1, with 0 for no choice, so index i
 * stands for mode i + 1.
 */
#include "frmSelectMode.h"

#include <common/ui/ColorValue.h>

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr qint32 NormalFill = 0xC0FFFF;
constexpr qint32 HighlightFill = 0xFFC0FF;

void fill(QFrame* box, qint32 colour)
{
    // The Window colour is painted only because the constructor turns on autoFillBackground for
    // the box.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, ColorValue::toQColor(colour));
    box->setPalette(palette);
}

} // namespace

frmSelectMode::frmSelectMode(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmSelectMode"));
    setWindowTitle(QStringLiteral("Vezuvu for Windows"));
    // Without tracking, Qt sends move events only while a mouse button is held down.
    setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    const QString texts[] = {QStringLiteral("サーバモードで起動"), QStringLiteral("クライアントモードで起動")};
    const QStyle::StandardPixmap icons[] = {QStyle::SP_ComputerIcon, QStyle::SP_DriveNetIcon};
    for (int i = 0; i < 2; ++i) {
        auto* box = new QFrame(this);
        box->setObjectName(QStringLiteral("shpMode%1").arg(i));
        box->setFrameShape(QFrame::Box);
        box->setAutoFillBackground(true);
        box->setMouseTracking(true);
        fill(box, NormalFill);
        auto* boxLayout = new QVBoxLayout(box);
        auto* label = new QLabel(texts[i], box);
        label->setObjectName(QStringLiteral("lblMode%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        auto* image = new QLabel(box);
        image->setObjectName(QStringLiteral("imgMode%1").arg(i));
        image->setAlignment(Qt::AlignCenter);
        image->setPixmap(style()->standardIcon(icons[i]).pixmap(48, 48));
        boxLayout->addWidget(label);
        boxLayout->addWidget(image);
        // The label and the picture cover parts of the box and receive the mouse events there
        // themselves, so the filter has to sit on all three.
        for (QWidget* part : {static_cast<QWidget*>(box), static_cast<QWidget*>(label), static_cast<QWidget*>(image)}) {
            part->setMouseTracking(true);
            part->installEventFilter(this);
        }
        layout->addWidget(box);
        m_box[i] = box;
        m_label[i] = label;
        m_image[i] = image;
    }
    resize(360, 300);
    // Must follow resize, since rect() supplies half the size. On a free area of 1920 by 1040 the
    // centre (959, 519) less (179, 149) puts the window at (780, 370).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSelectMode::choose(int mode)
{
    if (mode != 1 && mode != 2)
        return;
    // The window closes first and pending events are worked off, so that it can leave the screen
    // before the slots of modeChosen begin their work.
    close();
    QCoreApplication::processEvents();
    emit modeChosen(mode);
}

bool frmSelectMode::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 2; ++i) {
        const bool onBox = watched == m_box[i] || watched == m_label[i] || watched == m_image[i];
        if (!onBox)
            continue;
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            highlight(i + 1);
        else if (event->type() == QEvent::MouseButtonRelease && watched != m_box[i]) {
            choose(i + 1);
            // The release is used up here, so it goes no further to a window that has just closed.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmSelectMode::mouseMoveEvent(QMouseEvent* event)
{
    highlight(0);
    QWidget::mouseMoveEvent(event);
}

void frmSelectMode::highlight(int choice)
{
    // Mouse moves come in quick succession; the boxes are repainted only when the choice differs.
    if (choice == m_highlighted)
        return;
    m_highlighted = choice;
    for (int i = 0; i < 2; ++i)
        fill(m_box[i], choice == i + 1 ? HighlightFill : NormalFill);
}
