/*
 * Finds one of the station's texts by its number in a constant table that holds both languages
 * side by side, then picks the language from the locale the caller gives. Nothing is loaded or
 * kept between calls, so Text can be called at any time and in any order.
 */
#include "StationTexts.h"

#include <algorithm>
#include <iterator>

namespace StationTexts {

namespace {

// The pointers refer to string literals, which live as long as the program, so an entry owns
// nothing.
struct Entry {
    int number;
    const char16_t* japanese;
    const char16_t* english;
};

// The English texts are the ones the terminal's operators know, spelling
// included.
constexpr Entry Table[] = {
    {132, u"キャンセル", u"Cancel"},
    {237, u"閉じる", u"Close"},
    {470, u"ＭＴＲ管理", u"MTR Manager"},
    {471, u"１セッション分のデータを取得する", u"List up by the session."},
    {472, u"現在のセッション", u"Current Session"},
    {473, u"過去のセッション", u"Previous Session"},
    {474, u"取得", u"Get"},
    {475, u"時間を指定してデータを取得する", u"List up by the range of timestamp."},
    {476, u"～", u"=>"},
    {477, u"現在のセッション開始", u"Start current session"},
    {478, u"過去のセッション開始", u"Start previous session"},
    {479, u"最後のパッケージ番号", u"Recent package number"},
    {480, u"バッテリー", u"Battery"},
    {481, u"ステータス取得時刻", u"Status time"},
    {482, u"ＭＴＲ内蔵時計時刻", u"MTR time"},
    {483, u"正常", u"Normal"},
    {484, u"低下", u"Low"},
    {485, u"時計の同期", u"Sync Clock"},
    {486, u"ＭＴＲの時計をパソコンの時計に合わせます。よろしいですか？", u"OK ?"},
    {487, u"取得中です。しばらくお待ちください。", u"Prease wait."},
    {488, u"取得結果", u"Result"},
    {489, u"コントロール", u"Controls"},
    {490, u"データ消去", u"Clear Data"},
    {491, u"ステータス更新", u"Refresh Status"},
    {492, u"読み取り", u"Read"},
    {493, u"全て選択", u"Select All"},
    {494, u"選択解除", u"Clear All"},
    {495, u"ＭＴＲと通信できません", u"Cannnot connect to MTR"},
    {499, u"ＭＴＲに記録されている全てのデータを消去します。", u"Clear all buffer."},
    {500, u"本当に消去してもいいですか？", u"Are you all right ?"},
    {502, u"データが選択されていません", u"Didn't selected."},
    {503, u"このセッションにはデータがありません", u"No data in this session."},
    {504, u"指定した時間のデータはありません", u"No data in this range of timestamp."},
    {505, u"別のＭＴＲが応答したため取得を中止しました", u"Another MTR answered. Getting stopped."},
};

} // namespace

QString Text(int number, const QLocale& locale)
{
    // A plain scan from the front: the rows need not be sorted, and the numbers may have gaps.
    // 496, for example, matches no row and ends at std::end.
    const auto* found = std::find_if(std::begin(Table), std::end(Table),
                                     [number](const Entry& entry) { return entry.number == number; });
    if (found == std::end(Table))
        return QString();
    // Only the language is compared, not the country, and every language but Japanese gets the
    // English text. fromUtf16 copies up to the closing zero, so the result does not depend on the
    // table.
    return QString::fromUtf16(locale.language() == QLocale::Japanese ? found->japanese : found->english);
}

} // namespace StationTexts
