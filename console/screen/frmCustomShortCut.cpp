/*
 * Lets the operator edit the custom shortcut sets on a working copy and stores them together.
 * Showing the window runs LoadSets, which copies the configuration into m_titles, m_codes and
 * m_storedTexts, all indexed by set number. Choosing a set makes SetChosen move its part of the
 * copy into the widgets, and FunctionClicked and TitleChanged bring the operator's changes back
 * into the copy. Only SaveSets writes to the configuration, so closing by any other way drops the
 * changes, and the next opening reads the stored sets again.
 */
#include "frmCustomShortCut.h"

#include <common/ui/basCommonGeneral.h>
#include <console/commands/ConsoleSettings.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

using ConsoleSettings::MainKey;

// The texts are plain UTF-16 literals here; FunctionList turns them into QString once, on its
// first call.
struct FunctionRow {
    int code;
    const char16_t* title;
    const char16_t* comment;
};

// Groups (below 1000) and commands a button can be given, in the list's
// order; 0 leaves the button empty.
const FunctionRow FunctionRows[] = {
    {0, u"なし", u""},
    {10, u"事前準備", u""},
    {12, u"当日受付", u""},
    {4, u"ネットワーク", u""},
    {13, u"記録入力", u""},
    {14, u"成績印刷", u""},
    {15, u"ファイル出力", u""},
    {17, u"スタートリスト", u""},
    {18, u"エントリー変更", u""},
    {19, u"試走チェック", u""},
    {1, u"入力", u""},
    {2, u"読込", u""},
    {3, u"印刷・出力", u""},
    {1027, u"接続", u"計センネットワークに接続します"},
    {1028, u"切断", u"計センネットワークから離脱します"},
    {1012, u"欠席者入力", u"欠席者を入力します"},
    {1050, u"実況情報", u"実況情報ウインドウを起動します。"},
    {1048, u"クラス変更", u"参加クラスを変更します"},
    {1049, u"申込修正", u"氏名・所属・スタート時刻などを修正します"},
    {1047, u"ＩＤ変更", u"ＩＤを変更します"},
    {1018, u"携帯用成績", u"携帯用成績CHTMLを出力します"},
    {1046, u"ＩＤ削除", u"誤って入力したＩＤを削除します"},
    {1060, u"カスタム", u"カスタムショートカットを設定します"},
    {1051, u"Ｅカード注意", u"Ｅカード注意情報を表示します"},
    {1010, u"ゴール入力", u"ゴール時刻を手入力します"},
    {1011, u"記録入力", u"ペナなどの記録を入力します"},
    {1008, u"ＧＳＹＳ入力", u""},
    {1001, u"GSYSｽﾀｰﾄ", u""},
    {1019, u"成績HTML", u""},
    {1000, u"ラベル印刷", u""},
    {1022, u"ラップ出力", u""},
    {1038, u"ラップ入力", u""},
    {1034, u"ラップ表示", u""},
    {1029, u"メッセージ", u""},
    {1055, u"システム情報", u""},
    {1030, u"通信情報", u""},
    {1021, u"未帰還出力", u""},
    {1059, u"注意情報", u""},
    {1004, u"当日申込", u""},
    {1033, u"ペナチェック", u""},
    {1005, u"代走申告", u""},
    {1014, u"ラップ印刷", u""},
    {1015, u"解析印刷", u""},
    {1017, u"未帰還印刷", u""},
    {1031, u"受付用紙", u""},
    {1058, u"印刷設定", u""},
    {1016, u"表彰者印刷", u""},
    {1013, u"速報印刷", u""},
    {1044, u"プロパティ", u""},
    {1009, u"Ｅカード読込", u""},
    {1002, u"試走読込", u""},
    {1057, u"記録CSV", u""},
    {1020, u"成績テキスト", u""},
    {1032, u"電光端末制御", u""},
    {1026, u"時計あわせ", u""},
    {1039, u"ＳＩ読込", u""},
    {1056, u"ＳＩスタート", u""},
    {1043, u"携帯ｽﾀｰﾄﾘｽﾄ", u""},
    {1042, u"ｽﾀｰﾄﾘｽﾄHTML", u""},
    {1024, u"時計同期", u""},
    {1045, u"バージョン", u""},
    {1003, u"試走表示", u""},
};

QString titleItem(int set)
{
    return QStringLiteral("CUSTOM_SHORTCUT_%1").arg(set);
}

// buttonItem(3, 0) gives CUSTOM_SHORTCUT_3_0. clsShortCutControl::RefreshButtons builds the same
// name by itself when it fills the panel, so a change here must be made there too.
QString buttonItem(int set, int button)
{
    return QStringLiteral("CUSTOM_SHORTCUT_%1_%2").arg(set).arg(button);
}

} // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const QList<ShortCutTable::Item>& frmCustomShortCut::FunctionList()
{
    static const QList<ShortCutTable::Item> list = [] {
        QList<ShortCutTable::Item> items;
        for (const FunctionRow& row : FunctionRows)
            items.append({row.code, QString::fromUtf16(row.title), QString::fromUtf16(row.comment)});
        return items;
    }();
    return list;
}

// The entry with code 0 becomes "0,なし,". Nothing is escaped, so a comma inside a title could not
// be told from a separator.
QString frmCustomShortCut::StoredText(const ShortCutTable::Item& item)
{
    return QString::number(item.code) + u',' + item.title + u',' + item.comment;
}

// Shifts each digit by its distance from 0: 7 becomes ７, and 12 becomes １２. The number must not be
// negative, as a minus sign would be shifted as well.
QString frmCustomShortCut::FullWidthNumber(int number)
{
    QString text = QString::number(number);
    for (QChar& digit : text)
        digit = QChar(u'０' + (digit.unicode() - u'0'));
    return text;
}

frmCustomShortCut::frmCustomShortCut(clsVezuvuConfigSystem* config, std::function<void()> setsSaved,
                                     QWidget* mainForm)
    : QWidget(mainForm, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_config(config), m_setsSaved(std::move(setsSaved)), m_mainForm(mainForm)
{
    setObjectName(QStringLiteral("frmCustomShortCut"));
    setWindowTitle(QStringLiteral("カスタムショートカットの設定"));

    m_cboMenu = new QComboBox(this);
    m_cboMenu->setObjectName(QStringLiteral("cboMenu"));
    m_txtTitle = new QLineEdit(this);
    m_txtTitle->setObjectName(QStringLiteral("txtTitle"));
    m_txtTitle->installEventFilter(this);
    auto* grid = new QGridLayout;
    grid->addWidget(m_cboMenu, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("タイトル"), this), 1, 0);
    grid->addWidget(m_txtTitle, 1, 1);
    for (int j = 0; j < ButtonCount; ++j) {
        auto* list = new QComboBox(this);
        list->setObjectName(QStringLiteral("cboFunction_%1").arg(j));
        list->setMaxVisibleItems(20);
        grid->addWidget(list, 2 + j, 0, 1, 2);
        m_cboFunction[size_t(j)] = list;
        // The activated signal comes only from a choice by the user, so filling the lists or
        // selecting entries in code does not reach FunctionClicked.
        connect(list, &QComboBox::activated, this, [this, j] { FunctionClicked(j); });
    }
    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Keeps the window at the size its contents ask for, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_cboMenu, &QComboBox::currentIndexChanged, this, &frmCustomShortCut::SetChosen);
    connect(m_txtTitle, &QLineEdit::textChanged, this, &frmCustomShortCut::TitleChanged);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmCustomShortCut::SaveSets);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmCustomShortCut::showEvent(QShowEvent* event)
{
    // Each opening starts again from what is stored.
    LoadSets();
    if (m_mainForm) {
        const QRect owner = m_mainForm->frameGeometry();
        // Centres the window on the main one: with the owner's centre at (500, 400) and a size of
        // 300 by 200, rect().center() is (149, 99) and the window moves to (351, 301).
        move(owner.center() - rect().center());
    }
    QWidget::showEvent(event);
}

// OK and Cancel both end in close(), so the focus goes back to the main window from here whichever
// way the dialog is closed.
void frmCustomShortCut::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    basCommonGeneral::FocusMainForm(m_mainForm);
}

bool frmCustomShortCut::eventFilter(QObject* watched, QEvent* event)
{
    // Selected after the click that gave the focus has placed the cursor.
    if (watched == m_txtTitle && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_txtTitle, &QLineEdit::selectAll);
    return QWidget::eventFilter(watched, event);
}

void frmCustomShortCut::LoadSets()
{
    const QList<ShortCutTable::Item>& functions = FunctionList();
    for (QComboBox* list : m_cboFunction) {
        const QSignalBlocker quiet(list);
        list->clear();
        // The code travels as the entry's data; SetChosen finds the entry by it and
        // FunctionClicked reads it back, so neither depends on the row order.
        for (const ShortCutTable::Item& item : functions)
            list->addItem(item.title, item.code);
    }
    for (int i = 1; i <= SetCount; ++i) {
        const QString title = m_config ? m_config->Value(MainKey, titleItem(i)) : QString();
        // A set without a stored title shows its number instead, such as ４ for set 4.
        m_titles[size_t(i)] = title.isEmpty() ? FullWidthNumber(i) : title;
        for (int j = 0; j < ButtonCount; ++j) {
            const QString stored = m_config ? m_config->Value(MainKey, buttonItem(i, j)) : QString();
            m_storedTexts[size_t(i)][size_t(j)] = stored;
            m_codes[size_t(i)][size_t(j)] = ShortCutTable::parseCustomButton(stored).code;
        }
    }
    {
        // Adding the first entry to an empty list would select it and signal at once. With signals
        // blocked and the index put back to -1, the setCurrentIndex(0) after this block is a real
        // change and runs SetChosen exactly once, when all the data is ready.
        const QSignalBlocker quiet(m_cboMenu);
        m_cboMenu->clear();
        for (int i = 1; i <= SetCount; ++i)
            m_cboMenu->addItem(QStringLiteral("カスタム") + FullWidthNumber(i), i);
        m_cboMenu->setCurrentIndex(-1);
    }
    m_cboMenu->setCurrentIndex(0);
}

// Returns the set number from 1 up, not the row, or 0 when nothing is selected; callers treat 0 as
// no set.
int frmCustomShortCut::selectedSet() const
{
    return m_cboMenu->currentIndex() < 0 ? 0 : m_cboMenu->currentData().toInt();
}

// Shows the chosen set's copy in the widgets. m_loading is on meanwhile because setText fires
// TitleChanged, which would otherwise take the text for typing by the operator.
void frmCustomShortCut::SetChosen()
{
    m_loading = true;
    const int set = selectedSet();
    if (set < 1 || set > SetCount)
        return;
    for (int j = 0; j < ButtonCount; ++j) {
        QComboBox* list = m_cboFunction[size_t(j)];
        list->setCurrentIndex(-1);
        // A code missing from the list gives -1 and leaves the box blank. The code itself stays in
        // m_codes, so SaveSets can still keep that button's text.
        list->setCurrentIndex(list->findData(m_codes[size_t(set)][size_t(j)]));
    }
    m_txtTitle->setText(m_titles[size_t(set)]);
    m_loading = false;
}

// Changes the copy of the selected set only; the configuration stays as it is until OK.
void frmCustomShortCut::FunctionClicked(int button)
{
    QComboBox* list = m_cboFunction[size_t(button)];
    const int set = selectedSet();
    if (m_loading || list->currentIndex() < 0 || set < 1)
        return;
    m_codes[size_t(set)][size_t(button)] = list->currentData().toInt();
}

void frmCustomShortCut::TitleChanged()
{
    const int set = selectedSet();
    if (m_loading || set < 1)
        return;
    m_titles[size_t(set)] = m_txtTitle->text();
}

void frmCustomShortCut::SaveSets()
{
    const QList<ShortCutTable::Item>& functions = FunctionList();
    // An empty optional means the code is not in the list. That differs from code 0, which is an
    // entry of its own and is written like the others.
    const auto textOf = [&functions](int code) -> std::optional<QString> {
        for (const ShortCutTable::Item& item : functions)
            if (item.code == code)
                return StoredText(item);
        return std::nullopt;
    };
    if (m_config) {
        // Every set in one write of the store.
        QList<std::pair<QString, QString>> items;
        for (int i = 1; i <= SetCount; ++i) {
            bool anyButton = false;
            for (int j = 0; j < ButtonCount; ++j) {
                const int code = m_codes[size_t(i)][size_t(j)];
                anyButton = anyButton || code != 0;
                // A code this list does not know (a later version's, or
                // edited by hand) keeps the text it was stored with.
                const QString text = textOf(code).value_or(m_storedTexts[size_t(i)][size_t(j)]);
                items.append({buttonItem(i, j), text});
            }
            // A set whose six codes are all 0 is stored with an empty title, so a title typed for
            // it is lost and its number appears at the next opening.
            items.append({titleItem(i), anyButton ? m_titles[size_t(i)] : QString()});
        }
        m_config->setValues(MainKey, items);
    }
    // Runs after the write, so that a callback reading the configuration finds the new sets.
    if (m_setsSaved)
        m_setsSaved();
    close();
}
