#include <server/bridgecore/BridgeLine.h>

#include <system/config/clsVezuvuConfigSystem.h>

#include <tests/support/ConfigDirScope.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(BridgeLine, SyncTagRecords)
{
    EXPECT_EQ(BridgeLine::syncTagRecord(120), QStringLiteral("ブリッジ同期タグ,120"));

    struct Row {
        const char* name;
        QString record;
        std::optional<qint32> tag;
    };
    const Row rows[] = {
        {"a tag", QStringLiteral("ブリッジ同期タグ,120"), 120},
        {"blanks around", QStringLiteral(" ブリッジ同期タグ , 7 "), 7},
        {"tag zero", QStringLiteral("ブリッジ同期タグ,0"), 0},
        {"another record", QStringLiteral("欠席,120"), std::nullopt},
        {"no field", QStringLiteral("ブリッジ同期タグ"), std::nullopt},
        {"not a number", QStringLiteral("ブリッジ同期タグ,abc"), std::nullopt},
        {"negative", QStringLiteral("ブリッジ同期タグ,-3"), std::nullopt},
        {"beyond 32 bits", QStringLiteral("ブリッジ同期タグ,99999999999"), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BridgeLine::syncTagOf(row.record), row.tag);
    }
}

TEST(BridgeLine, ProofsDependOnSecretWordAndNonce)
{
    const QString nonce = BridgeLine::newNonce();
    EXPECT_EQ(nonce.size(), 64);
    EXPECT_NE(nonce, BridgeLine::newNonce());

    const QString good = BridgeLine::proof(QStringLiteral("key"), QStringLiteral("ServerConnected"), nonce);
    EXPECT_EQ(good.size(), 64);
    EXPECT_TRUE(BridgeLine::proofMatches(good, good));
    EXPECT_FALSE(BridgeLine::proofMatches(
        good, BridgeLine::proof(QStringLiteral("other"), QStringLiteral("ServerConnected"), nonce)));
    // A proof for one side does not announce the other.
    EXPECT_FALSE(BridgeLine::proofMatches(
        good, BridgeLine::proof(QStringLiteral("key"), QStringLiteral("ClientConnected"), nonce)));
    EXPECT_FALSE(BridgeLine::proofMatches(
        good, BridgeLine::proof(QStringLiteral("key"), QStringLiteral("ServerConnected"), BridgeLine::newNonce())));
    EXPECT_FALSE(BridgeLine::proofMatches(good, QString()));
    EXPECT_FALSE(BridgeLine::proofMatches(QString(), QString()));
    // The secret itself never travels in the proof.
    EXPECT_FALSE(good.contains(QStringLiteral("key")));
}

TEST(BridgeLine, AnnouncementBodies)
{
    const auto parsed = BridgeLine::parseAnnouncement(BridgeLine::announcementBody(QStringLiteral("PC 01"), QStringLiteral("abc")));
    EXPECT_EQ(parsed.host, QStringLiteral("PC 01"));
    EXPECT_EQ(parsed.proof, QStringLiteral("abc"));
    // An end that gives no proof: all host, nothing proved.
    const auto bare = BridgeLine::parseAnnouncement(QStringLiteral("pc01"));
    EXPECT_EQ(bare.host, QStringLiteral("pc01"));
    EXPECT_TRUE(bare.proof.isEmpty());
}

TEST(BridgeLine, PortSettings)
{
    ConfigDirScope scope;
    clsVezuvuConfigSystem config;
    struct Row {
        const char* name;
        QString stored;
        std::optional<quint16> port;
    };
    const Row rows[] = {
        {"empty gives the default", QString(), 1115},
        {"a port", QStringLiteral("2115"), 2115},
        {"blanks around", QStringLiteral(" 3000 "), 3000},
        {"zero", QStringLiteral("0"), std::nullopt},
        {"too large", QStringLiteral("70000"), std::nullopt},
        {"a word", QStringLiteral("port"), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(config.setValue(BridgeLine::SettingsKey, BridgeLine::ServerSidePortItem, row.stored).ok());
        EXPECT_EQ(BridgeLine::portSetting(config, BridgeLine::ServerSidePortItem, 1115), row.port);
    }
    EXPECT_TRUE(BridgeLine::badPortText(BridgeLine::ServerSidePortItem, QStringLiteral("port"))
                    .contains(QStringLiteral("BRIDGE/SERVER_PORT")));
}

} // namespace
