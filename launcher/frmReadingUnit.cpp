/*
 * Shows a window that reads a card and draws its contents as a picture of the backup label. The
 * reader control emits ReadTag for a card; the slot renders the label first and then emits
 * ReadData with the card's control codes as one text. The window keeps no card data beyond the
 * text in the label.
 */
#include "frmReadingUnit.h"

#include "ctlEcard250Reader.h"

#include <common/print/PrintFont.h>
#include <common/ui/basCommonGeneral.h>
#include <data/ecard/clsBackupLabel.h>
#include <data/ecard/clsEcardTagData.h>

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Sizes here are given in twips, and this turns them into pixels for the layout and painting.
int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

// The label's outline behind the picture: a white card with curved corners
// and the small grey hole it hangs by.
class LabelPlate : public QWidget {
public:
    LabelPlate(QLabel* picture, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Shape2"));
        auto* layout = new QVBoxLayout(this);
        // The larger top margin keeps the picture clear of the hole that paintEvent draws there.
        layout->setContentsMargins(px(180), px(300), px(180), px(180));
        layout->addWidget(picture);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::gray, 1));
        painter.setBrush(Qt::white);
        // Drawn one pixel inside the widget, so that the outline is not clipped at the edges.
        painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 12, 12);
        const int hole = px(120);
        painter.setBrush(QColor(0xC0, 0xC0, 0xC0));
        // Centred from the current width, so the hole stays in the middle when a wider picture
        // stretches the plate.
        painter.drawEllipse(QRect((width() - hole) / 2, px(90), hole, hole));
    }
};

QLabel* note(const QString& text, const QString& name, Qt::GlobalColor color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

frmReadingUnit::frmReadingUnit(QWidget* parent, Ecard250FrameAssembler::Clock clock)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("正解カード読み取り"));

    m_reader = new ctlEcard250Reader(this, std::move(clock));
    m_reader->setObjectName(QStringLiteral("ctlEcard250Reader1"));

    auto* label5 = new QLabel(QStringLiteral("裏から見たイメージ"), this);
    label5->setObjectName(QStringLiteral("Label5"));

    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->setTextFormat(Qt::PlainText);
    m_label1->setAttribute(Qt::WA_TranslucentBackground);
    // The picture lines up in columns only in a fixed-pitch face whose
    // full-width marks are two cells wide.
    const QFont font = PrintFontTable::fixedPitchScreenFont();
    m_label1->setFont(font);
    auto* plate = new LabelPlate(m_label1, this);

    auto* label2 = note(QStringLiteral("設定したいクラスのクラス名をクリックしてからＥカードをセットしてください"),
                        QStringLiteral("Label2"), Qt::blue, this);
    auto* label3 = note(QStringLiteral("リフトアップスタート・パンチングフィニッシュではない場合はＥカード読み取り後"
                                       "ユニット設定ウインドウでに再設定してください"),
                        QStringLiteral("Label3"), Qt::red, this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_reader, 0, Qt::AlignLeft);
    layout->addWidget(label5);
    layout->addWidget(plate, 0, Qt::AlignHCenter);
    layout->addWidget(label2);
    layout->addWidget(label3);
    // Fixed single border: the window keeps the size its contents need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Wrapped text has no natural width of its own, so both notes are tied to the reader's width
    // and break into lines within it.
    label2->setFixedWidth(m_reader->width() + px(600));
    label3->setFixedWidth(m_reader->width() + px(600));

    // Fills the label from a default picture before a card is read; m_label1 must exist by now.
    showLabel(clsBackupLabel());

    connect(m_reader, &ctlEcard250Reader::ReadTag, this, &frmReadingUnit::ctlEcard250Reader1_ReadTag);
}

QString frmReadingUnit::labelText() const
{
    return m_label1->text();
}

QString frmReadingUnit::UnitDataOf(const clsEcardTagData& card)
{
    // The text starts with a fixed "0" and the loop begins at slot 2, so slot 1 does not appear.
    // Slots holding 31, 0, 45 and 250 give "0→31→45".
    QString unitData = QStringLiteral("0");
    for (int slot = 2; slot <= clsEcardTagData::PunchCount; ++slot) {
        const qint32 code = card.ControlNum(slot);
        if (code != 0 && code != 250)
            unitData += QStringLiteral("→") + QString::number(code);
    }
    return unitData;
}

void frmReadingUnit::ctlEcard250Reader1_ReadTag(const clsEcardTagData& TagData)
{
    clsBackupLabel picture;
    picture.TagData(TagData);
    // The picture is updated before the signal goes out, so receivers of ReadData find labelText
    // already showing this card.
    showLabel(picture);
    emit ReadData(UnitDataOf(TagData));
}

void frmReadingUnit::showLabel(const clsBackupLabel& picture)
{
    // The picture ends every line with CR LF; the label shows lines.
    QString text = picture.AllImage();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The last line break would add an empty line at the bottom of the label; one is removed, and
    // blank lines before it stay.
    if (text.endsWith(u'\n'))
        text.chop(1);
    m_label1->setText(text);
}
