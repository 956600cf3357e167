/*
 * Draws a backup label as plain text on a painted card, with a heading and a legend around it.
 * DataSet supplies the text, and LabelPlate paints the card behind it, working out the position of
 * the grey square from the font and place of the text label. Text and square therefore line up
 * only while the label is centred and its lines have one width.
 */
#include "frmBackupLabel.h"

#include <common/print/PrintFont.h>
#include <data/ecard/clsBackupLabel.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The label's paper: a white rounded card, with a grey square over the
// opening in the middle that has no holes (lines 6-8, columns 5-6).
class LabelPlate : public QWidget {
public:
    LabelPlate(QLabel* text, QWidget* parent)
        : QWidget(parent), m_text(text)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 10, 12, 10);
        // The layout makes the label a child of the plate, so it is drawn over the painting and
        // its x and y are in the plate's coordinates.
        layout->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::gray, 1));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 10, 10);

        const QFontMetrics metrics(m_text->font());
        const int cell = metrics.horizontalAdvance(QStringLiteral("・"));
        const int lineHeight = metrics.lineSpacing();
        // A line is ten cells wide and the text is centred, so half the spare room lies on each
        // side. With a cell of 12 and a line height of 16, the square starts 48 to the right and
        // 80 below the text's corner and measures 24 by 48.
        const int width = cell * 10;
        const int left = m_text->x() + (m_text->width() - width) / 2;
        const int top = m_text->y() + (m_text->height() - lineHeight * clsBackupLabel::LineCount) / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xC0, 0xC0, 0xC0));
        painter.drawRect(left + cell * 4, top + lineHeight * 5, cell * 2, lineHeight * 3);
    }

private:
    QLabel* m_text;
};

} // namespace

frmBackupLabel::frmBackupLabel(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("バックアップラベル"));

    auto* heading = new QLabel(QStringLiteral("裏から見たイメージ"), this);
    heading->setObjectName(QStringLiteral("Label2"));

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    // A fixed-pitch face, so every line of full-width cells is one width.
    const QFont font = PrintFontTable::fixedPitchScreenFont();
    m_label->setFont(font);
    auto* plate = new LabelPlate(m_label, this);

    auto* legend = new QVBoxLayout;
    for (const QString& line : {QStringLiteral("●　正しいパンチ穴"), QStringLiteral("◆　不要なパンチ穴"),
                                QStringLiteral("▲　アクティベートの穴"), QStringLiteral("○　押してないパンチ穴")})
        legend->addWidget(new QLabel(line, this));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Command1"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(plate);
    layout->addLayout(legend);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);

    // An empty label gives the window its first content before a card is set.
    DataSet(clsBackupLabel());
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmBackupLabel::DataSet(const clsBackupLabel& wLabel)
{
    // The label ends every line with CR LF; the window shows lines.
    QString text = wLabel.AllImage();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A last line break would count as one more line and shift the centred text against the grey
    // square.
    if (text.endsWith(u'\n'))
        text.chop(1);
    m_label->setText(text);
}
