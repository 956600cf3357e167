/*
 * Looks up people by the reading of their name and reports the chosen name and club through a
 * signal. ShowDialog lays the dialog out, shows it and then puts the given reading into the box,
 * whose change signal starts search. Search fills the two lists from the database and lays
 * everything out again, since the width depends on the entries. Confirm emits the selection and
 * closes the dialog, which also deletes it.
 */
#include "frmNameSearch.h"

#include <common/ui/CaptionFit.h>
#include <common/ui/basCommonGeneral.h>
#include <data/names/clsNameDatabase.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

// The layout figures in this file are in twips, 1440 to the inch.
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
    // Closing deletes the dialog, whether by OK or by the title bar, so a pointer kept to it is no
    // longer valid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setStyleSheet(QStringLiteral("frmNameSearch { background: #d4d0c8; }"));

    m_label1 = new QLabel(QStringLiteral("ふりがな"), this);
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    basCommonGeneral::installKeyFilter(m_text1);
    m_label2 = new QLabel(QStringLiteral("名前"), this);
    m_list1 = new QListWidget(this);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_label3 = new QLabel(QStringLiteral("所属"), this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_list2 = new QListWidget(this);
    m_list2->setObjectName(QStringLiteral("List2"));
    m_cmdOK = new QPushButton(QStringLiteral("ＯＫ"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setStyleSheet(QStringLiteral("background: #80ff80;"));
    // As the default button, OK also answers Enter pressed in the reading box.
    m_cmdOK->setDefault(true);
    m_cmdOK->setAutoDefault(true);

    connect(m_text1, &QLineEdit::textChanged, this, &frmNameSearch::search);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmNameSearch::confirm);
}

void frmNameSearch::ShowDialog(const QString& furigana, QWidget* owner, bool showShozoku)
{
    m_showShozoku = showShozoku;
    // The club controls are shown or hidden before arrange runs, because arrange leaves hidden
    // lists out of the width.
    m_label3->setVisible(showShozoku);
    m_list2->setVisible(showShozoku);
    m_list1->clear();
    m_list2->clear();
    arrange();
    // The flags are passed along because setParent without them would turn the dialog into a plain
    // child inside the owner. Changing the parent also hides a widget, so this has to come before
    // show.
    if (owner && parentWidget() != owner)
        setParent(owner, windowFlags());
    setModal(false);
    show();
    // Puts the centres over each other. With the owner's centre at 500, 400 and a dialog of 200 by
    // 100, whose own centre is 99, 49, the corner goes to 401, 351.
    if (owner)
        move(owner->geometry().center() - rect().center());
    // Setting the text raises textChanged and so runs the search; an empty reading leaves the
    // lists empty.
    if (!furigana.isEmpty())
        m_text1->setText(furigana);
}

// Works out one common width first, then stacks the controls downwards from a running top, and
// finally fixes the dialog's size around them.
void frmNameSearch::arrange()
{
    // The design's places in twips are the least each control gets; a
    // larger screen font makes the texts taller and pushes what is below
    // them down.
    const int left = px(120);
    // Never narrower than before: the dialog does not jump back and forth
    // while the reading is typed.
    int width = std::max(px(2400), m_list1->width());
    for (QListWidget* list : {m_list1, m_list2}) {
        if (list->isHidden() || list->count() == 0)
            continue;
        // The widest entry, inside the frame and beside a scroll bar.
        const int frame = 2 * list->frameWidth();
        const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        // An entry 180 pixels wide with a frame of 1 on each side and a scroll bar of 17 needs 199
        // pixels.
        width = std::max(width, list->sizeHintForColumn(0) + frame + bar);
    }
    const auto textHeight = [](const QWidget* text, int twips) {
        return std::max(px(twips), text->sizeHint().height());
    };
    // A list shows its entries a line each; the design's height holds two
    // lines of its font.
    const auto listHeight = [](const QListWidget* list, int twips) {
        const int line = CaptionFit::LineHeight(*list);
        return std::max(px(twips), 2 * line + 2 * list->frameWidth());
    };
    int top = px(120);
    // Each call moves top on for the next control, so the calls must stay in visual order. A
    // control placed at 8 with height 17 and no gap puts the next one at 25.
    const auto place = [&](QWidget* control, int height, int gapAfter) {
        control->setGeometry(left, top, width, height);
        top += height + gapAfter;
    };
    place(m_label1, textHeight(m_label1, 255), 0);
    place(m_text1, textHeight(m_text1, 330), px(90));
    place(m_label2, textHeight(m_label2, 255), 0);
    place(m_list1, listHeight(m_list1, 540), m_showShozoku ? px(120) : 0);
    // Without the club part nothing is added to top, and the button moves up below the name list.
    if (m_showShozoku) {
        place(m_label3, textHeight(m_label3, 255), 0);
        place(m_list2, listHeight(m_list2, 450), px(90));
    }
    const int buttonWidth = std::max(px(1080), CaptionFit::ButtonWidth(*m_cmdOK));
    const int buttonHeight = std::max(px(375), m_cmdOK->sizeHint().height());
    // The button's right edge lines up with that of the lists, whatever width they have reached.
    m_cmdOK->setGeometry(left + width - buttonWidth, top, buttonWidth, buttonHeight);
    setFixedSize(left + width + px(240), top + buttonHeight + px(210));
}

void frmNameSearch::search()
{
    m_list1->clear();
    m_list2->clear();
    const QString furigana = m_text1->text();
    // Below three characters, or without a database, the lists stay empty and the dialog keeps its
    // present size.
    if (furigana.size() < 3 || !m_names)
        return;
    Collection<clsNameDatabaseItem> found;
    m_names->Find(furigana, found);
    for (const clsNameDatabaseItem& item : found) {
        // Both lists are filled from the same item in step, so a name and its club share a row
        // number. Their selections are separate, and confirm reads each list by itself.
        m_list1->addItem(item.Namae);
        m_list2->addItem(item.Shozoku);
    }
    arrange();
}

void frmNameSearch::confirm()
{
    // The row is tested first, since currentItem is null when there is no current row. A current
    // line that is not selected counts as no choice.
    const QListWidgetItem* name = m_list1->currentRow() >= 0 && m_list1->currentItem()->isSelected()
                                      ? m_list1->currentItem()
                                      : nullptr;
    const QListWidgetItem* club = m_list2->currentRow() >= 0 && m_list2->currentItem()->isSelected()
                                      ? m_list2->currentItem()
                                      : nullptr;
    // The texts are taken and sent before close, because closing leads to the lists being deleted.
    emit Selected(name ? name->text() : QString(), club ? club->text() : QString());
    close();
}
