/*
 * Shows the library's windows: the progress bar of a load, a file chooser and a message box. Each
 * method that would open a window first asks whether a widget application is running and otherwise
 * returns without one. The progress window lives from ShowProgress to HideProgress, and a
 * percentage sent outside that span is ignored. The chooser runs modally, and its answer is read
 * from the dialog once it has closed.
 */
#include "Vantrel2Ui.h"

#include <common/ui/ColumnWidth.h>
#include <common/ui/basCommonGeneral.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace Vantrel2 {

namespace {

bool canShowWindows()
{
    // The cast gives null without an application object and also for a plain QCoreApplication,
    // where creating a widget would abort the process.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Sizes of the windows are given in twips, shown in the screen's pixels.
int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

} // namespace

frmProgressBar::frmProgressBar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("しばらくお待ち下さい"));
    setModal(false);
    setFixedSize(px(4515), px(390));
}

void frmProgressBar::SetPercent(int percent)
{
    // Shares out of range are clamped, so 130 fills the field and does not run past it.
    m_percent = qBound(0, percent, 100);
    m_barVisible = true;
    repaint();
}

void frmProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect field(px(60), px(60), px(4395), px(255));
    painter.fillRect(field, Qt::white);
    // Multiplying before dividing keeps the share in whole numbers: 50 % of 290 pixels is 145,
    // while 50 / 100 first would give 0.
    if (m_barVisible)
        painter.fillRect(QRect(field.topLeft(), QSize(field.width() * m_percent / 100, field.height())),
                         QColor(255, 128, 128));
}

frmUseLha::frmUseLha(const QStringList& fileNames, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("圧縮ファイル"));
    setModal(true);
    setFixedSize(px(4155), px(3165));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("ファイルを選択してください"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstFile"));
    m_list->addItems(fileNames);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("ＯＫ"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(buttons);
    // OK goes through cmdOK_Click and not straight to accept, because the choice must be stored
    // before the dialog closes.
    connect(ok, &QPushButton::clicked, this, &frmUseLha::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The design's size, wider where a file's name needs it (up to half
    // the screen) and taller where the controls need it.
    int widest = 0;
    for (const QString& name : fileNames)
        widest = std::max(widest, ColumnWidth::CellWidth(*m_list, name));
    int most = INT_MAX / 4;
    if (const QScreen* screen = this->screen())
        most = screen->availableGeometry().width() / 2;
    // Frame and scroll bar are added to the text width so that neither covers the end of the
    // longest name.
    m_list->setMinimumWidth(std::min(most, widest + 2 * m_list->frameWidth() +
                                               style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list)));
    // The layout must take in the list's new minimum width before its total is read; expandedTo
    // then only enlarges the design's size.
    layout->activate();
    setFixedSize(size().expandedTo(layout->totalMinimumSize()));
}

void frmUseLha::cmdOK_Click()
{
    // A list can have a current item that is not selected, so both are tested; otherwise m_chosen
    // stays empty.
    if (auto* item = m_list->currentItem(); item && item->isSelected())
        m_chosen = item->text();
    accept();
}

Vantrel2Ui::~Vantrel2Ui() = default;

void Vantrel2Ui::ShowProgress()
{
    if (!canShowWindows())
        return;
    m_progress = std::make_unique<frmProgressBar>();
    m_progress->show();
    m_progress->repaint();
}

void Vantrel2Ui::SetProgressPercent(qint32 percent)
{
    if (m_progress)
        m_progress->SetPercent(percent);
}

void Vantrel2Ui::HideProgress()
{
    m_progress.reset();
}

QString Vantrel2Ui::ChooseArchiveFile(const QStringList& fileNames)
{
    if (!canShowWindows())
        return QString();
    frmUseLha dialog(fileNames);
    dialog.exec();
    return dialog.chosenFileName();
}

void Vantrel2Ui::ShowMessage(const QString& text)
{
    if (canShowWindows())
        QMessageBox::information(nullptr, QStringLiteral("Vantrel2"), text);
}

} // namespace Vantrel2
