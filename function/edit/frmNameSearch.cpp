#include "frmNameSearch.h"

#include <common/ui/basCommonGeneral.h>
#include <data/names/clsNameDatabase.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

} // namespace

frmNameSearch::frmNameSearch(std::shared_ptr<const clsNameDatabase> names, QWidget* parent)
    : QDialog(parent), m_names(std::move(names))
{
    setObjectName(QStringLiteral("frmNameSearch"));
    setWindowTitle(QStringLiteral("名前検索"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setStyleSheet(QStringLiteral("frmNameSearch { background: #d4d0c8; }"));

    auto* label1 = new QLabel(QStringLiteral("ふりがな"), this);
    label1->setGeometry(px(120), px(120), px(1200), px(255));
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(px(120), px(360), px(2400), px(330));
    basCommonGeneral::installKeyFilter(m_text1);
    auto* label2 = new QLabel(QStringLiteral("名前"), this);
    label2->setGeometry(px(120), px(780), px(1200), px(255));
    m_list1 = new QListWidget(this);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1->setGeometry(px(120), px(1020), px(2400), px(540));
    m_label3 = new QLabel(QStringLiteral("所属"), this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setGeometry(px(120), px(1680), px(1200), px(255));
    m_list2 = new QListWidget(this);
    m_list2->setObjectName(QStringLiteral("List2"));
    m_list2->setGeometry(px(120), px(1920), px(2400), px(450));
    m_cmdOK = new QPushButton(QStringLiteral("ＯＫ"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setStyleSheet(QStringLiteral("background: #80ff80;"));
    m_cmdOK->setDefault(true);
    m_cmdOK->setAutoDefault(true);

    connect(m_text1, &QLineEdit::textChanged, this, &frmNameSearch::search);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmNameSearch::confirm);
}

void frmNameSearch::ShowDialog(const QString& furigana, QWidget* owner, bool showShozoku)
{
    m_label3->setVisible(showShozoku);
    m_list2->setVisible(showShozoku);
    const int height = showShozoku ? 3450 : 2550;
    m_cmdOK->setGeometry(px(1440), px(showShozoku ? 2460 : 1560), px(1080), px(375));
    setFixedSize(px(2760), px(height - 405));
    m_list1->clear();
    m_list2->clear();
    if (owner && parentWidget() != owner)
        setParent(owner, windowFlags());
    setModal(false);
    show();
    if (owner)
        move(owner->geometry().center() - rect().center());
    if (!furigana.isEmpty())
        m_text1->setText(furigana);
}

void frmNameSearch::search()
{
    m_list1->clear();
    m_list2->clear();
    const QString furigana = m_text1->text();
    if (furigana.size() < 3 || !m_names)
        return;
    Collection<clsNameDatabaseItem> found;
    m_names->Find(furigana, found);
    for (const clsNameDatabaseItem& item : found) {
        m_list1->addItem(item.Namae);
        m_list2->addItem(item.Shozoku);
    }
}

void frmNameSearch::confirm()
{
    const QListWidgetItem* name = m_list1->currentRow() >= 0 && m_list1->currentItem()->isSelected()
                                      ? m_list1->currentItem()
                                      : nullptr;
    const QListWidgetItem* club = m_list2->currentRow() >= 0 && m_list2->currentItem()->isSelected()
                                      ? m_list2->currentItem()
                                      : nullptr;
    emit Selected(name ? name->text() : QString(), club ? club->text() : QString());
    close();
}
