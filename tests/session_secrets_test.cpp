#include "platform/session_secrets.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <array>

TEST(SessionSecretsTest, KeptSecretsAreFoundOnlyWhole)
{
    const QByteArray name = "kandrelo:test:" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const std::array<unsigned char, 4> first{1, 2, 3, 4}, second{5, 6, 7, 8};
    platform::keepSessionSecret(name, first.data(), first.size(), 60);
    std::array<unsigned char, 4> out{};
    if (!platform::findSessionSecret(name, out.data(), out.size()))
        GTEST_SKIP() << "the kernel keyring cannot be used here";
    EXPECT_EQ(out, first);

    // Asked for another size, nothing is found and nothing written.
    std::array<unsigned char, 8> longer{};
    EXPECT_FALSE(platform::findSessionSecret(name, longer.data(), longer.size()));
    EXPECT_EQ(longer, (std::array<unsigned char, 8>{}));
    EXPECT_FALSE(platform::findSessionSecret(name, out.data(), 3));

    platform::keepSessionSecret(name, second.data(), second.size(), 60);
    ASSERT_TRUE(platform::findSessionSecret(name, out.data(), out.size()));
    EXPECT_EQ(out, second);

    platform::forgetSessionSecret(name);
    EXPECT_FALSE(platform::findSessionSecret(name, out.data(), out.size()));
}
