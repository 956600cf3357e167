#pragma once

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
        EXPECT_TRUE(client->rect().contains(part->geometry()))
            << "client " << RectText(client->rect()) << ", part " << RectText(part->geometry());
        for (const QWidget* other : parts) {
            if (other == part || other->isHidden())
                continue;
            EXPECT_FALSE(part->geometry().intersects(other->geometry()))
                << "over " << other->objectName().toStdString();
        }
        covered += qint64(part->width()) * part->height();
    }
    EXPECT_EQ(covered, qint64(client->width()) * client->height()) << "the parts do not cover the client area";
}
