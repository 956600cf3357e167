#pragma once

#include <common/ui/basCommonGeneral.h>
#include <console/frmMain.h>

#include <QRect>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

inline std::string RectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The part of a docked piece the operator sees. The control bar reaches
// 15 twips past the main area on either side, its ends under the side
// panels' edges; what shows of it is the main area's width.
inline QRect ShownPart(const frmMain& window, const QWidget* part)
{
    QRect shown = part->geometry();
    if (part != window.controlBar())
        return shown;
    const QRect main = window.mainArea()->geometry();
    const int reach = basCommonGeneral::TwipsToPixels(15) + 1;
    EXPECT_LE(0, main.left() - shown.left()) << "the bar starts right of the main area";
    EXPECT_GE(reach, main.left() - shown.left()) << "the bar reaches too far left";
    EXPECT_LE(0, shown.right() - main.right()) << "the bar ends left of the main area's edge";
    EXPECT_GE(reach, shown.right() - main.right()) << "the bar reaches too far right";
    return QRect(main.left(), shown.top(), main.width(), shown.height());
}

// The docked panels and the main area cover the console's client area
// exactly: each inside it, none over another, their areas adding up to its
// own.
inline void ExpectPanelsTile(const frmMain& window)
{
    const QWidget* client = window.centralWidget();
    ASSERT_TRUE(client);
    const QWidget* parts[] = {window.shortCutPanel(), window.infoPanel(), window.controlBar(), window.mainArea()};
    qint64 covered = 0;
    for (const QWidget* part : parts) {
        if (part->isHidden())
            continue;
        SCOPED_TRACE(part->objectName().toStdString());
        const QRect shown = ShownPart(window, part);
        EXPECT_TRUE(client->rect().contains(shown))
            << "client " << RectText(client->rect()) << ", part " << RectText(shown);
        for (const QWidget* other : parts) {
            if (other == part || other->isHidden())
                continue;
            EXPECT_FALSE(shown.intersects(ShownPart(window, other))) << "over " << other->objectName().toStdString();
        }
        covered += qint64(shown.width()) * shown.height();
    }
    EXPECT_EQ(covered, qint64(client->width()) * client->height()) << "the parts do not cover the client area";
}
