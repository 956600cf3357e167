/*
 * Checks that a property bag keeps a value only while it differs from the default passed with it,
 * and lists the kept names in the order they were written. One bag runs through the whole test, so
 * later steps build on what earlier ones left.
 */
#include <controls/PropertyBag.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(PropertyBag, KeepsOnlyValuesOffTheirDefaultsInWritingOrder)
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Style"), 1, 0);
    bag.WriteProperty(QStringLiteral("Enabled"), true, true);
    bag.WriteProperty(QStringLiteral("Count"), 7, 3);
    EXPECT_EQ(bag.names(), QStringList({QStringLiteral("Style"), QStringLiteral("Count")}));
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("Count"), 3).toInt(), 7);
    // Read with the opposite default, so a stored true would show up here.
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("Enabled"), false).toBool(), false) << "absent reads its default";

    bag.WriteProperty(QStringLiteral("Style"), 2, 0);
    EXPECT_EQ(bag.names().first(), QStringLiteral("Style")) << "a rewritten name keeps its place";
    bag.WriteProperty(QStringLiteral("Style"), 0, 0);
    EXPECT_FALSE(bag.contains(QStringLiteral("Style"))) << "back at its default it is forgotten";

    QSignalSpy changed(&bag, &PropertyBag::propertyChanged);
    bag.PropertyChanged(QStringLiteral("Count"));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("Count"));
}

} // namespace
