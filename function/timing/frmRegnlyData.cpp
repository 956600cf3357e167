/*
 * Shows a given text in a plain text box in a small window of fixed size. Value() replaces the
 * text and brings up the window, so one window can serve for several texts in turn.
 */
#include "frmRegnlyData.h"

#include <common/ui/basCommonGeneral.h>

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using basCommonGeneral::TwipsRect;

} // namespace

frmRegnlyData::frmRegnlyData(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, StayOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmRegnlyData"));
    setWindowTitle(QStringLiteral("Ｅカード読み取りログ"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    // All positions are in twips from one layout: the box ends at 240 + 4455 = 4695 of 4950
    // across. A change of window size means moving the children by hand.
    setFixedSize(TwipsRect(0, 0, 4950, 2730).size());
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(background);

    m_text1 = new QPlainTextEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(TwipsRect(240, 180, 4455, 1695));
    m_text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* command1 = new QPushButton(QStringLiteral("閉じる"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    command1->setGeometry(TwipsRect(1800, 1980, 1215, 555));
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(12);
    command1->setFont(font);
    command1->setDefault(true);
    connect(command1, &QPushButton::clicked, this, &QWidget::close);
}

void frmRegnlyData::Value(const QString& text)
{
    m_text1->setPlainText(text);
    show();
}

QString frmRegnlyData::text() const
{
    // Reads the box itself, so changes typed there are included.
    return m_text1->toPlainText();
}
