#pragma once

#include "basPrint.h"

#include <common/ui/basCommonGeneral.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QFont>
#include <QPushButton>
#include <QString>
#include <QWidget>

// Small pieces the print windows of this folder share; not for use outside it.
namespace PrintWindowParts {

// The grey of the windows' panels, which the controls on them take too.
inline constexpr qint32 PanelColor = 0xE0E0E0;

// Puts a widget where the window layout gives it, in twips.
inline void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(basCommonGeneral::TwipsToPixels(left), basCommonGeneral::TwipsToPixels(top),
                        basCommonGeneral::TwipsToPixels(width), basCommonGeneral::TwipsToPixels(height));
}

// A command button in the print windows' 12-point face.
inline QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(12);
    b->setFont(font);
    return b;
}

// A print setting as stored; empty without a configuration object.
inline QString item(const clsVezuvuConfigSystem* config, const QString& name)
{
    return config ? config->Value(PrintItems::Key, name) : QString();
}

// Stores a print setting; without a configuration object nothing is kept.
inline void writeItem(clsVezuvuConfigSystem* config, const QString& name, const QString& text)
{
    if (config)
        (void)config->setValue(PrintItems::Key, name, text);
}

} // namespace PrintWindowParts
