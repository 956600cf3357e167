#include <tests/support/HeldOutLists.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace {

// How the lists of one shape were taken, with a few of those taken wrongly.
struct Tally {
    std::array<int, HeldOutLists::TakenCount> counts{};
    QList<QByteArray> wrong;
    int otherFirst = 0; // offered another reading first than the one written

    void add(const HeldOutLists::List& list)
    {
        const HeldOutLists::Taken taken = HeldOutLists::Take(list);
        ++counts[size_t(taken)];
        otherFirst += HeldOutLists::WrittenFirst(list) ? 0 : 1;
        if ((taken == HeldOutLists::Taken::Garbled || taken == HeldOutLists::Taken::KeptOut) && wrong.size() < 5)
            wrong << list.bytes;
    }
    int of(HeldOutLists::Taken taken) const { return counts[size_t(taken)]; }
    int total() const
    {
        int sum = 0;
        for (const int count : counts)
            sum += count;
        return sum;
    }
};

void check(const QString& source, const HeldOutLists::Shape& shape)
{
    SCOPED_TRACE((source + QStringLiteral(", ") + shape.name).toStdString());
    Tally tally;
    for (const HeldOutLists::List& list : shape.lists)
        tally.add(list);
    QString seen;
    for (const QByteArray& bytes : std::as_const(tally.wrong))
        seen += QString::fromUtf8(bytes.toPercentEncoding(" ,\r\n")) + QStringLiteral("\n---\n");
    EXPECT_EQ(tally.of(HeldOutLists::Taken::Garbled), 0) << seen.toStdString();
    EXPECT_EQ(tally.of(HeldOutLists::Taken::KeptOut), 0) << seen.toStdString();
    // Whole lists of names ask at most one in two hundred.
    if (shape.wholeList)
        EXPECT_LE(tally.of(HeldOutLists::Taken::Asked) * 200, tally.total())
            << tally.of(HeldOutLists::Taken::Asked) << " of " << tally.total() << " asked";
    // The question's first reading is the one written in 199 of 200.
    EXPECT_LE(tally.otherFirst * 200, tally.total()) << tally.otherFirst << " of " << tally.total() << " offer another first";
    EXPECT_GT(tally.total(), 0);
}

// Lists made of the sources the weights were not drawn from, in shapes of
// this test's own, each judged against what it was written as: none read
// garbled or refused with a conversion that garbles it, no code page 932
// list kept out without a choice, whole lists of names seldom asked about,
// and the reading written offered first.
TEST(ListEncodingHeldOut, EveryListOfTheHeldOutSourcesIsTakenAsWritten)
{
    const HeldOutLists::Maker maker;
    ASSERT_FALSE(maker.empty()) << "common/tests/data/list-encoding-heldout.txt cannot be read";
    constexpr int ListsOfAShape = 150;
    unsigned seed = 167;
    const QStringList japanese = maker.japaneseSources();
    for (const QString& source : japanese)
        for (const HeldOutLists::Shape& shape : maker.cp932Lists(source, ListsOfAShape, ++seed))
            check(source, shape);
    const QStringList names = maker.nameSources();
    for (qsizetype n = 0; n < names.size(); ++n)
        for (const HeldOutLists::Shape& shape :
             maker.utf8Lists(names[n], japanese[n % japanese.size()], ListsOfAShape, ++seed))
            check(names[n], shape);
}

} // namespace
