#include "EcardWorld.h"

#include <function/facade/basSearch.h>
#include <function/timing/EcardSubstitutionRead.h>

#include <gtest/gtest.h>

#include <QHash>

namespace {

class FakeSubstitution : public EcardSubstitutionRead {
public:
    bool IsPhysicNumExist(qint32 physicNum) const override { return table.contains(physicNum); }
    QList<qint32> PhysicToLogic(qint32 physicNum) const override { return table.value(physicNum); }
    QHash<qint32, QList<qint32>> table;
};

// Seven runners whose names, readings, clubs, cards and results cross each
// other's search terms.
class RunnerSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.classes();
        world.line.RaiseStartListArrival(QStringList{
            QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属"),
            QStringLiteral("12,M21A,10:00:00,501,山田 太郎,やまだ たろう,30,東京 OLC"),
            QStringLiteral("123,M21A,10:01:00,900,佐藤花子,さとうはなこ,30,DNSクラブ"),
            QStringLiteral("124,M21A,10:02:00,123,鈴木一郎,すずきいちろう,30,大阪OLC"),
            QStringLiteral("200,W21A,10:03:00,502,田中　明,たなか　あきら,30,京都ＯＬ"),
            QStringLiteral("14,W21A,10:04:00,0,高橋 翼,たかはし つばさ,30,神戸"),
            QStringLiteral("9000,H21,10:05:00,600,伊藤 光,いとう ひかる,30,奈良"),
            QStringLiteral("300,H21,10:06:00,301,Dnsdale,でぃえぬ,30,X"),
        });
        world.journal({QStringLiteral("欠席,200")});
        substitution.table.insert(9000, {501, 502});
    }
    QString find(const QString& text) const
    {
        return basSearch::FindRunners(text, const_cast<EcardWorld&>(world).mainData(), &substitution);
    }

    EcardWorld world;
    FakeSubstitution substitution;
};

} // namespace

TEST_F(RunnerSearch, FindsAsTheOperatorTypedIt)
{
    ASSERT_EQ(world.mainData().RunnerData(200)->Result(), QStringLiteral("DNS"));
    struct Row {
        const char* name;
        QString text;
        QString ids;
    };
    const Row rows[] = {
        {"empty", "", ""},
        {"full-width digits", "１２３", "123,124"},
        {"blanks around a number", " 123 ", "123,124"},
        {"half rounds to even, down", "12.5", "12"},
        {"half rounds to even, up", "13.5", "14"},
        {"exponent", "1.2e1", "12"},
        {"id and card of two runners", "123", "123,124"},
        {"physical card: its logical cards and itself", "9000", "12,200,9000"},
        {"a logical card alone", "502", "200"},
        {"past 32 bits matches nothing", "99999999999", ""},
        {"no such number", "77", ""},
        {"result, club and no case folding of names", "DNS", "123,200"},
        {"lower case still matches the result", "dns", "200"},
        {"wildcard on the result", "D*", "200"},
        {"a lone star finds everyone", "*", "12,123,124,200,14,9000,300"},
        {"reading without its blank", "やまだたろう", "12"},
        {"name keeps its blank", "山田太郎", ""},
        {"reading typed with its blank finds nothing", "やまだ たろう", ""},
        {"reading across a full-width blank", "かあき", "200"},
        {"family name alone", "山田", "12"},
        {"name with its blank", "山田 太郎", "12"},
        {"club without its blanks", "東京OLC", "12"},
        {"full-width club text stays full-width", "ＯＬ", "200"},
        {"open bracket matches nothing by pattern", "[", ""},
        {"name substring, and the pattern upper-cased", "Dns", "200,300"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(find(row.text), row.ids);
    }
}

TEST_F(RunnerSearch, WithoutASubstitutionTableACardIsOnlyItself)
{
    EXPECT_EQ(basSearch::FindRunners(QStringLiteral("9000"), world.mainData(), nullptr), QStringLiteral("9000"));
}

TEST(WildcardPattern, MatchesLikeTheOperatorsExpect)
{
    struct Row {
        const char* name;
        QString pattern;
        QString text;
        bool matches;
    };
    const Row rows[] = {
        {"literal", "DNS", "DNS", true},
        {"literal is whole text", "DNS", "DNSX", false},
        {"question mark one character", "D?S", "DNS", true},
        {"question mark not none", "D?S", "DS", false},
        {"star none", "D*", "D", true},
        {"star many", "D*S", "DNFS", true},
        {"star in the middle backtracks", "*N*S", "NNNS", true},
        {"star on empty text", "*", "", true},
        {"stars in a row", "D**S", "DS", true},
        {"hash a digit", "OK#", "OK5", true},
        {"hash not a letter", "OK#", "OKA", false},
        {"hash not a full-width digit", "#", "５", false},
        {"range", "[A-C]X", "BX", true},
        {"range outside", "[A-C]X", "DX", false},
        {"list", "[XYZ]", "Y", true},
        {"negated list", "[!A-C]", "D", true},
        {"negated list refuses", "[!A-C]", "B", false},
        {"hyphen at the end is itself", "[A-]", "-", true},
        {"regex signs are literal", "A.B", "AXB", false},
        {"regex signs match themselves", "A.B+", "A.B+", true},
        {"backslash is literal", "\\D", "\\D", true},
        {"empty pattern only empty text", "", "", true},
        {"empty pattern not a text", "", "A", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto pattern = basSearch::WildcardPattern::compile(row.pattern);
        ASSERT_TRUE(pattern.has_value());
        EXPECT_EQ(pattern->matches(row.text), row.matches);
    }
}

TEST(WildcardPattern, MalformedPatternsAreRefused)
{
    for (const QString& bad : {QStringLiteral("["), QStringLiteral("AB[C"), QStringLiteral("[!"),
                               QStringLiteral("[Z-A]")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(basSearch::WildcardPattern::compile(bad).has_value());
    }
}

TEST(WildcardPattern, LongTextsStayFast)
{
    // Backtracking over several stars must not blow up on a text that
    // nearly matches.
    const auto pattern = basSearch::WildcardPattern::compile(QStringLiteral("*A*A*A*A*A*B"));
    ASSERT_TRUE(pattern.has_value());
    EXPECT_FALSE(pattern->matches(QString(2000, u'A')));
}
