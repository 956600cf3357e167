/*
 * Keeps the built-in shortcut buttons and menu rows as constant tables and hands them out as Items
 * with QString texts. A set code gives its buttons through builtInSet; a button code below 1000
 * then leads through groupRows and groupBreadcrumb to a group's menu. Rows can carry group codes
 * themselves, so menus nest. Custom buttons bypass the tables: parseCustomButton turns one stored
 * text into the same kind of Item.
 */
#include "ShortCutTable.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

namespace ShortCutTable {

namespace {

// Holds pointers to string literals, which live as long as the program, so a row can be copied
// into several groups without copying its texts.
struct Row {
    int code;
    const char16_t* title;
    const char16_t* comment;
};

Item item(const Row& row)
{
    return Item{row.code, QString::fromUtf16(row.title), QString::fromUtf16(row.comment)};
}

// N is deduced from the array, so a row added to a set's table is picked up without a separate
// count to maintain.
template <size_t N>
QList<Item> items(const Row (&rows)[N])
{
    QList<Item> made;
    for (const Row& row : rows)
        made << item(row);
    return made;
}

const char16_t* const PrintComment = u"速報印刷、ラップ印刷、表彰者リスト印刷、未帰還者リスト印刷、携帯用ＨＴＭＬ出力";
const char16_t* const InputComment = u"当日参加者のデータ入力、ゴール時刻入力、記録変更";

const Row StandardSet[] = {
    {10, u"事前準備", u"ＣＣラベル出力、当日受付用紙作成、ＧＳＹＳスタートリスト出力、試走・ポ確チェック"},
    {12, u"当日受付", u"当日参加者のデータ入力、代走申告入力、マイＥカード登録"},
    {13, u"記録入力", u"ＧＳＹＳ読込、ゴール時刻入力、記録変更、Ｅカード読込"},
    {14, u"成績印刷", u"速報印刷、ラップ印刷、表彰者リスト印刷、未帰還者リスト印刷"},
    {15, u"ファイル出力", u"成績ファイル出力"},
};
const Row TerminalSet[] = {
    {4, u"ネットワーク", u"計センネットワークに接続"},
    {1, u"入力", InputComment},
    {2, u"読込", u"ペナ入力、ペナ取消、欠席取消など"},
    {3, u"印刷・出力", PrintComment},
};
// Codes repeat in the group rows under other wording: 1009 is "Ｅカード" here but "Ｅカード読み取り" in
// EcardRead, so a changed title must be edited in both places.
const Row ReadingSet[] = {
    {1009, u"Ｅカード", u"ゴールしたＥカードを読み込みます"},
    {1011, u"記録変更", u""},
    {1038, u"ラップ入力", u"ラップタイムを入力します"},
    {3, u"印刷・出力", PrintComment},
};
const Row PrintingSet[] = {
    {1, u"入力", InputComment},
    {1013, u"成績速報", u"成績速報を印刷します"},
    {1014, u"ラップ一覧", u"ラップ一覧を印刷します"},
    {1015, u"ラップ解析", u"ラップ解析結果を印刷します"},
    {1016, u"表彰者", u"表彰対象者リストを印刷します"},
    {1017, u"未帰還者", u"未帰還者リストを印刷します"},
};

// The group rows that several groups share.
const Row OpenEntry{1004, u"当日参加者データ入力", u"当日参加者のＩＤや名前などを入力します"};
const Row PinchRunner{1005, u"代走申告入力", u"代走申告を入力します"};
const Row Absent{1012, u"欠席者入力", u"欠席者を入力します"};
const Row RecordChange{1011, u"記録変更", u"ペナ入力・ペナ取消・Ｅカード使用者遅刻入力・欠席取消など"};
const Row LapInput{1038, u"ラップ入力", u"ラップタイムを入力します"};
const Row EcardRead{1009, u"Ｅカード読み取り", u"ゴールしたＥカードを２５０ユニットで読み取ります"};
const Row PrintFlash{1013, u"成績速報印刷", u"成績速報を印刷します"};
const Row PrintLapList{1014, u"ラップ一覧印刷", u"ラップ一覧を印刷します"};
const Row PrintLapAnalysis{1015, u"ラップ解析印刷", u"ラップ解析結果を印刷します"};
const Row PrintPrize{1016, u"表彰者リスト印刷", u"表彰対象者の名前・ふりがなを印刷します"};
const Row PrintNoReturn{1017, u"未帰還者リスト印刷", u"未帰還者リストを印刷します"};

// A group is found by the code that a button or another group's row carries, not by a set code.
struct Group {
    int code;
    const char16_t* breadcrumb;
    QList<Row> rows;
};

// Built on the first call and kept from then on. Entries must stay in ascending code order,
// because groupCodes returns them unsorted. A row below 1000 needs its own entry here: group 10
// holds row 17, which opens the start list group.
const QList<Group>& groups()
{
    static const QList<Group> table = {
        {1, u"> 入力", {OpenEntry, PinchRunner, Absent, RecordChange, LapInput}},
        {2, u"> 読込", {EcardRead}},
        {3,
         u"> 印刷・出力",
         {PrintFlash, PrintLapList, PrintLapAnalysis, PrintPrize, PrintNoReturn,
          {1018, u"携帯用ＨＴＭＬ出力", u"Ｊスカイやｉモードで見られる形式の速報を出力します"}}},
        {4,
         u"> ネットワーク",
         {{1027, u"サーバに接続", u"計センネットワークのサーバに接続します"},
          {1028, u"切断", u"計センネットワークのサーバへの接続を解除します"},
          {1029, u"メッセージ送受信", u"ネットワーク上のパソコンにメッセージを送受信します"},
          {1030, u"ネットワーク情報", u"ネットワークの情報を表示します"}}},
        {10,
         u"> 事前準備",
         {{1000, u"ラベル印刷", u"ＣＣ加工等に使用するラベルをラベル用紙に印刷します"},
          {1031, u"当日受付用紙印刷", u"当日受付に使用する一覧用紙を印刷します"},
          {17, u"スタートリスト出力", u"ＨＴＭＬやＣＨＴＭＬ形式でスタートリストを出力します"},
          {19, u"Ｅカード試走チェック", u"試走・ポ確（朝確）に使用したＥカードを確認します"}}},
        {12,
         u"> 当日受付",
         {OpenEntry, PinchRunner, {18, u"エントリー変更", u"ＩＤの変更・削除、クラスの変更、スタート時刻変更等を行います"}}},
        {13, u"> 記録入力", {EcardRead, RecordChange, Absent, LapInput}},
        {14, u"> 成績印刷", {PrintFlash, PrintLapList, PrintLapAnalysis, PrintPrize, PrintNoReturn}},
        {15,
         u"> ファイル出力",
         {{1018, u"携帯用成績ＨＴＭＬ出力", u"Ｊスカイやｉモードで見られる形式の速報を出力します"},
          {1019, u"成績ＨＴＭＬ出力", u"成績データをＨＴＭＬ形式で出力します"},
          {1020, u"成績テキスト出力", u"成績データをテキスト形式で出力します"},
          {1057, u"参加者データ一覧出力", u"参加者データ一覧データをＣＳＶ形式で出力します"},
          {1022, u"didiva用ファイル出力", u"ラップ解析ＨＴＭＬ出力などのためにＬＡＰファイルを出力します"}}},
        {17,
         u"> 事前準備 > スタートリスト",
         {{1043, u"携帯用スタートリストＨＴＭＬ出力", u"Ｊスカイやｉモードで見られる形式のスタートリストを出力します"},
          {1042, u"スタートリストＨＴＭＬ出力", u"スタートリストをＨＴＭＬ形式で出力します"}}},
        {18,
         u"> 当日受付 > エントリー変更",
         {{1046, u"ＩＤ削除", u"誤って入力したＩＤを削除します"},
          {1047, u"ＩＤ変更", u"誤って入力したＩＤ番号を変更します"},
          {1048, u"クラス変更・Ｅカード番号変更", u"クラス・Ｅカード番号を変更します"},
          {1049, u"その他の変更", u"スタート時刻の変更や氏名・所属の変更を行います"}}},
        {19,
         u"> 事前準備 > 試走チェック",
         {{1002, u"試走Ｅカード読み取り", u"試走に使用したＥカードを２５０ユニットで読み取ります"},
          {1003, u"試走Ｅカードデータ表示", u"試走に使用したＥカードの情報を表示します"}}},
    };
    return table;
}

// The pointer leads into the static table and stays valid after the call; a command code such as
// 1013 gives null.
const Group* findGroup(int code)
{
    for (const Group& group : groups())
        if (group.code == code)
            return &group;
    return nullptr;
}

} // namespace

// Set codes are numbered apart from group codes: set 12 is ReadingSet, while group 12 is the
// "当日受付" menu.
QList<Item> builtInSet(int setCode)
{
    switch (setCode) {
    case 15: return items(StandardSet);
    case 11: return items(TerminalSet);
    case 12: return items(ReadingSet);
    case 13: return items(PrintingSet);
    default: return {};
    }
}

// Each code here must have a case in builtInSet, or the entry would yield no buttons.
QList<SetEntry> builtInSetList()
{
    return {{QStringLiteral("標準"), 15, false},
            {QStringLiteral("端末"), 11, true},
            {QStringLiteral("読込"), 12, false},
            {QStringLiteral("印刷"), 13, false}};
}

// Group 3 gives six rows, as many as MenuRowCount; a code without a group gives an empty list.
QList<Item> groupRows(int groupCode)
{
    QList<Item> made;
    if (const Group* group = findGroup(groupCode))
        for (const Row& row : group->rows)
            made << item(row);
    return made;
}

QString groupBreadcrumb(int groupCode)
{
    const Group* group = findGroup(groupCode);
    return group ? QString::fromUtf16(group->breadcrumb) : QString();
}

QList<int> groupCodes()
{
    QList<int> codes;
    for (const Group& group : groups())
        codes << group.code;
    return codes;
}

Item parseCustomButton(const QString& stored)
{
    Item button;
    button.code = NumberText::leadingWholeNumber(CbasGeneral::GetField(stored, 1, QStringLiteral(",")));
    // Title and comment stay empty for code 0, even if the stored text has them.
    if (button.code == 0)
        return button;
    button.title = CbasGeneral::GetField(stored, 2, QStringLiteral(","));
    button.comment = CbasGeneral::GetField(stored, 3, QStringLiteral(","));
    return button;
}

} // namespace ShortCutTable
