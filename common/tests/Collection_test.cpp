#include <common/Collection.h>

#include <gtest/gtest.h>

namespace {

QStringList valuesOf(const Collection<QString>& c)
{
    QStringList out;
    for (const QString& v : c)
        out << v;
    return out;
}

TEST(Collection, PositionsFromOneAndInsertion)
{
    Collection<QString> c;
    c.add("b", "1");
    c.addBefore(1, "a", "0");
    c.addAfter(2, "d");
    c.addAfter(2, "c", "2");
    EXPECT_EQ(valuesOf(c), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(c.item(1), "a");
    EXPECT_EQ(c.keyAt(4), "");
    EXPECT_EQ(c.positionOf("2"), 3);
    EXPECT_EQ(c.positionOf("9"), 0);
}

TEST(Collection, KeysIgnoreCaseAndStayUnique)
{
    Collection<int> c;
    c.add(1, "Runner");
    EXPECT_EQ(c.item("RUNNER"), 1);
    EXPECT_TRUE(c.contains("runner"));
    EXPECT_THROW(c.add(2, "rUnNeR"), CollectionError);
    EXPECT_EQ(c.count(), 1);
    EXPECT_EQ(c.find("x"), nullptr);
}

TEST(Collection, MissingKeysAndPositionsAreErrors)
{
    Collection<int> c;
    c.add(1, "a");
    EXPECT_THROW(c.item(0), CollectionError);
    EXPECT_THROW(c.item(2), CollectionError);
    EXPECT_THROW(c.item("b"), CollectionError);
    EXPECT_THROW(c.remove("b"), CollectionError);
    EXPECT_THROW(c.addBefore(2, 5), CollectionError);
}

TEST(Collection, RemoveFreesTheKeyAndCopiesAreDeep)
{
    Collection<QString> c;
    c.add("x", "k");
    c.add("y", "j");
    Collection<QString> copy = c;
    c.remove("k");
    EXPECT_EQ(c.count(), 1);
    c.add("z", "K");
    EXPECT_EQ(c.item("k"), "z");
    EXPECT_EQ(copy.item("k"), "x");
    c.remove(1);
    EXPECT_EQ(valuesOf(c), QStringList({"z"}));
    c.clear();
    EXPECT_TRUE(c.isEmpty());
    EXPECT_FALSE(c.contains("k"));
}

// Every key filed under one hash: the index holds them all in one chain.
struct OneHashForAll {
    size_t operator()(QStringView) const { return 42; }
};

template<typename Keyed>
void keysWorkBeforeAndAfterGrowingLarge()
{
    Keyed c;
    for (int i = 1; i <= 20; ++i) {
        c.add(i, QStringLiteral("Key%1").arg(i));
        SCOPED_TRACE(i);
        for (int j = 1; j <= i; ++j)
            ASSERT_EQ(c.item(QStringLiteral("KEY%1").arg(j)), j);
        EXPECT_THROW(c.add(0, QStringLiteral("key%1").arg(i)), CollectionError);
        EXPECT_FALSE(c.contains(QStringLiteral("Key%1").arg(i + 1)));
    }
    c.addBefore(1, 0);
    EXPECT_EQ(c.positionOf("key20"), 21);
    // From the middle of the chain first, then its ends.
    std::vector<int> order;
    for (int i = 3; i <= 18; ++i)
        order.push_back(i);
    for (const int i : {20, 1, 2, 19})
        order.push_back(i);
    for (size_t k = 0; k < order.size(); ++k) {
        c.remove(QStringLiteral("key%1").arg(order[k]));
        SCOPED_TRACE(order[k]);
        for (size_t later = k + 1; later < order.size(); ++later)
            ASSERT_EQ(c.item(QStringLiteral("Key%1").arg(order[later])), order[later]);
        ASSERT_FALSE(c.contains(QStringLiteral("key%1").arg(order[k])));
    }
    EXPECT_EQ(c.count(), 1);
    EXPECT_FALSE(c.contains("key1"));
    c.add(7, "key1");
    EXPECT_EQ(c.item("KEY1"), 7);
}

TEST(Collection, KeysWorkTheSameBeforeAndAfterTheCollectionGrowsLarge)
{
    keysWorkBeforeAndAfterGrowingLarge<Collection<int>>();
}

TEST(Collection, KeysOfOneHashAreToldApart)
{
    keysWorkBeforeAndAfterGrowingLarge<Collection<int, OneHashForAll>>();
}

// An order picked from a collection holds the items under the same keys, so
// it answers by key, refuses a key it holds and grows like any other, small
// or large.
TEST(Collection, PickedOrdersKeepTheirKeys)
{
    for (const int size : {3, 20}) {
        SCOPED_TRACE(size);
        Collection<int> all;
        for (int i = 1; i <= size; ++i)
            all.add(i * 10, QStringLiteral("Id%1").arg(i));
        std::vector<int> positions;
        for (int p = size; p >= 1; p -= 2)
            positions.push_back(p);
        Collection<int> picked = all.pick(positions);
        ASSERT_EQ(picked.count(), int(positions.size()));
        EXPECT_EQ(picked.item(1), size * 10);
        EXPECT_EQ(picked.keyAt(1), QStringLiteral("Id%1").arg(size));
        EXPECT_EQ(picked.positionOf(QStringLiteral("ID%1").arg(size - 2)), 2);
        EXPECT_FALSE(picked.contains(QStringLiteral("Id%1").arg(size - 1)));
        EXPECT_THROW(picked.add(0, QStringLiteral("id%1").arg(size)), CollectionError);
        picked.add(0, QStringLiteral("Id%1").arg(size - 1));
        EXPECT_EQ(picked.item(QStringLiteral("id%1").arg(size - 1)), 0);
        EXPECT_EQ(all.count(), size);
        EXPECT_THROW(all.pick({size + 1}), CollectionError);
    }
}

} // namespace
