/*
 * Builds the option dialog that the file and print windows share and keeps its settings in the
 * configuration store. The constructor creates the controls, lists the relay classes and only then
 * loads the stored options into the controls. After that each change by the user is written at
 * once under the window's own prefix, while options() and tickedClasses() read the current state
 * straight from the controls. The check boxes, their defaults and the option flags are matched by
 * index alone, and list rows are matched to classes in the same way.
 */
#include "RelayResultWindow.h"

#include <common/CbasGeneral.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayData.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/send/clsNetworkSend.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString OptionKey = QStringLiteral("RELAY");
// Compared exactly on loading, so any other stored text leaves a box unticked.
const QString TrueText = QStringLiteral("True");

using basCommonGeneral::TwipsToPixels;

struct CheckItem {
    const char* name;
    // Joined to the window's prefix to form the stored item: "FILE_" and "SEX" make "FILE_SEX".
    const char* item;
    const char* label; // before the verb
};

// The order is binding: m_checks is filled from it, loadOptions() takes the defaults by the same
// index, and options() pairs it with its flags array. A new row needs an entry in both, or
// options() would index past the end of its array.
const CheckItem CheckItems[] = {
    {"chkCoursePattern", "PATTERN_NAME", "コースパターン名を"},
    {"chkSex", "SEX", "性別を"},
    {"chkAge", "AGE", "年齢を"},
    {"chkQualification", "QUALIFICATION", "資格を"},
    {"chkMemo", "MEMO", "備考を"},
    {"chkTeamCode", "TEAMCODE", "チームコードを"},
};

} // namespace

// The parameters are moved into the members, so the body must read m_context and m_defaults
// instead.
RelayResultWindow::RelayResultWindow(RelayResultContext context, Defaults defaults, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_context(std::move(context))
    , m_defaults(std::move(defaults))
{
    // Closing deletes the window, so it has to be created with new, and callers must not use a
    // plain pointer to it after it closes.
    setAttribute(Qt::WA_DeleteOnClose);

    m_lstClass = new QListWidget(this);
    m_lstClass->setObjectName(QStringLiteral("lstClass"));
    // A gap around each class, so the rows' tick boxes never touch.
    m_lstClass->setSpacing(2);

    auto* lblOption = new QLabel(QStringLiteral("オプション"), this);
    lblOption->setObjectName(QStringLiteral("lblOption"));
    for (const CheckItem& check : CheckItems) {
        // The verb completes the label: "性別を" with "出力" reads "性別を出力".
        auto* box = new QCheckBox(QString::fromUtf8(check.label) + m_defaults.verb, this);
        box->setObjectName(QString::fromLatin1(check.name));
        const QString item = m_defaults.prefix + QString::fromLatin1(check.item);
        // The item is captured by value because the slot outlives this loop pass. toggled also
        // fires on setChecked, which is why storeCheck has to test m_loading.
        connect(box, &QCheckBox::toggled, this, [this, item](bool on) { storeCheck(item, on); });
        m_checks << box;
    }
    m_fraRank = new QGroupBox(QStringLiteral("個人順位"), this);
    m_fraRank->setObjectName(QStringLiteral("fraRank"));
    m_optRankOrder = new QRadioButton(QStringLiteral("走順内"), m_fraRank);
    m_optRankOrder->setObjectName(QStringLiteral("optRankOrder"));
    m_optRankPattern = new QRadioButton(QStringLiteral("パターン内"), m_fraRank);
    m_optRankPattern->setObjectName(QStringLiteral("optRankPattern"));
    m_optRankNone = new QRadioButton(m_defaults.verb + QStringLiteral("しない"), m_fraRank);
    m_optRankNone->setObjectName(QStringLiteral("optRankNone"));
    auto* rankGroup = new QButtonGroup(this);
    auto* rankLayout = new QHBoxLayout(m_fraRank);
    for (QRadioButton* option : {m_optRankOrder, m_optRankPattern, m_optRankNone}) {
        rankGroup->addButton(option);
        rankLayout->addWidget(option);
        // clicked comes from user action and not from setChecked, so loading the stored rank does
        // not write it back.
        connect(option, &QRadioButton::clicked, this, &RelayResultWindow::storeRank);
    }

    // Left empty here for the derived window to fill through leftColumn(). The bottom row begins
    // with a stretch, so buttons added to it later sit at the right.
    m_left = new QVBoxLayout;
    auto* options = new QVBoxLayout;
    options->addWidget(lblOption);
    for (QCheckBox* box : m_checks)
        options->addWidget(box);
    options->addWidget(m_fraRank);
    auto* leftSide = new QVBoxLayout;
    leftSide->addLayout(m_left);
    leftSide->addLayout(options);
    leftSide->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(leftSide, 3);
    top->addWidget(m_lstClass, 2);
    m_bottom = new QHBoxLayout;
    m_bottom->addStretch();
    auto* layout = new QVBoxLayout(this);
    // Sizes are given in twips, 1440 to the inch, so this margin is a twelfth of an inch.
    layout->setContentsMargins(TwipsToPixels(120), TwipsToPixels(120), TwipsToPixels(120), TwipsToPixels(120));
    layout->addLayout(top, 1);
    layout->addLayout(m_bottom);
    resize(TwipsToPixels(7305), TwipsToPixels(5475));

    // Loading: every relay class, ticked, then the stored options.
    if (m_context.relayData) {
        // The model counts classes from 1. Each pass adds one entry to m_classes and one row to
        // the list, which tickedClasses() relies on; sorting or filtering the list alone would
        // return the wrong classes.
        for (int i = 1; i <= m_context.relayData->RelayClassCount(); ++i) {
            const auto relayClass = m_context.relayData->RelayClass(i);
            m_classes << relayClass;
            auto* entry = new QListWidgetItem(relayClass->RelayClassName(), m_lstClass);
            entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            entry->setCheckState(Qt::Checked);
        }
    }
    // Has to come last, since it sets the check boxes and radio buttons made above.
    loadOptions();
}

RelayResultWindow::~RelayResultWindow() = default;

// The window owns the button, but the caller still has to add it to a layout. The colour goes into
// a style sheet, so it must be written as one accepts it; null keeps the normal look.
QPushButton* RelayResultWindow::bottomButton(const QString& name, const QString& text, const char* colour)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    QFont face(QStringLiteral("ＭＳ Ｐゴシック"));
    face.setPointSize(12);
    button->setFont(face);
    if (colour)
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; }").arg(QLatin1String(colour)));
    return button;
}

void RelayResultWindow::setClassName(const QString& className)
{
    for (int row = 0; row < m_lstClass->count(); ++row) {
        QListWidgetItem* entry = m_lstClass->item(row);
        // The match is exact, including letter case, and entries that share the name are all
        // ticked.
        entry->setCheckState(entry->text() == className ? Qt::Checked : Qt::Unchecked);
    }
}

RelayResultOptions RelayResultWindow::options() const
{
    RelayResultOptions o;
    // Same order as CheckItems, because the loop pairs flags and boxes by index.
    bool* flags[] = {&o.coursePattern, &o.sex, &o.age, &o.qualification, &o.memo, &o.teamCode};
    for (int i = 0; i < m_checks.size(); ++i)
        *flags[i] = m_checks.at(i)->isChecked();
    // With no button chosen the rank stays RankUnset, which outputRank() turns into RankNone.
    if (m_optRankNone->isChecked())
        o.rank = RelayResultOptions::RankNone;
    else if (m_optRankOrder->isChecked())
        o.rank = RelayResultOptions::RankOrder;
    else if (m_optRankPattern->isChecked())
        o.rank = RelayResultOptions::RankPattern;
    return o;
}

QList<std::shared_ptr<clsRelayClassData>> RelayResultWindow::tickedClasses() const
{
    QList<std::shared_ptr<clsRelayClassData>> ticked;
    for (int row = 0; row < m_lstClass->count() && row < m_classes.size(); ++row)
        if (m_lstClass->item(row)->checkState() == Qt::Checked)
            ticked << m_classes.at(row);
    return ticked;
}

void RelayResultWindow::loadOptions()
{
    // Setting the boxes fires toggled. Without this flag, merely opening the window would write
    // the defaults into the store.
    m_loading = true;
    // Without a configuration store the window still works, on its defaults alone.
    const auto stored = [this](const QString& item, const QString& fallback) {
        return m_context.config ? m_context.config->Value2(OptionKey, m_defaults.prefix + item, fallback) : fallback;
    };
    for (int i = 0; i < m_checks.size(); ++i)
        m_checks.at(i)->setChecked(stored(QString::fromLatin1(CheckItems[i].item), m_defaults.checks.value(i))
                                   == TrueText);
    // An unknown word selects no button, and the stored word stays until the user picks one.
    const QString rank = stored(QStringLiteral("RANK"), m_defaults.rank);
    if (rank == u"None")
        m_optRankNone->setChecked(true);
    else if (rank == u"Order")
        m_optRankOrder->setChecked(true);
    else if (rank == u"Pattern")
        m_optRankPattern->setChecked(true);
    m_loading = false;
}

// The item already carries the prefix here, whereas storeRank() adds it itself.
void RelayResultWindow::storeCheck(const QString& item, bool checked)
{
    if (m_loading || !m_context.config)
        return;
    m_context.config->setValue(OptionKey, item, checked ? TrueText : QStringLiteral("False"));
}

void RelayResultWindow::storeRank()
{
    if (m_loading || !m_context.config)
        return;
    QString word;
    if (m_optRankNone->isChecked())
        word = QStringLiteral("None");
    else if (m_optRankOrder->isChecked())
        word = QStringLiteral("Order");
    else if (m_optRankPattern->isChecked())
        word = QStringLiteral("Pattern");
    // An empty word means that no button is chosen; the stored value is then left as it is.
    if (!word.isEmpty())
        m_context.config->setValue(OptionKey, m_defaults.prefix + QStringLiteral("RANK"), word);
}

void RelayResultWindow::sendOperationLog(const QString& tag) const
{
    // The line needs the network to go out and the main data for its time, so without either
    // nothing is sent. At 14:05 the text is the tag followed by "14時05分現在".
    if (!m_context.network || !m_context.mainData)
        return;
    clsNetworkSend(m_context.network)
        .SendOperationLog(QString(), tag + CbasGeneral::FormatTime(m_context.mainData->KakuteiTime(),
                                                                   QStringLiteral("hh時nn分"))
                                         + QStringLiteral("現在"));
}

void RelayResultWindow::raiseError(const QString& text) const
{
    // Without an error object the text goes to the Qt log, so the message is not lost.
    if (m_context.errors) {
        m_context.errors->RaiseError(text, VEZUVU_ERROR_PRIVATE);
        return;
    }
    qWarning("%s:%d: relay output window has no error object: %s", __FILE__, __LINE__, qUtf8Printable(text));
}
