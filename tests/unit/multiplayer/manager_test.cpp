#include "plugin/multiplayer/multiplayer_manager.h"

#include <gtest/gtest.h>

using namespace xwemp;

TEST(MultiplayerManager, LifecycleAndProcessPointer) {
    EXPECT_EQ(MultiplayerManager::instance(), nullptr);
    {
        MultiplayerManager mp;
        mp.hooks().resourceDirectory = [] { return std::string(XWEMP_RESOURCES_DIR "/"); };
        EXPECT_EQ(MultiplayerManager::instance(), &mp);
        EXPECT_EQ(mp.defaultModel(), "A320");
        EXPECT_EQ(mp.p2pMode(), 0);
        EXPECT_EQ(mp.stun().result(), NAT_ERROR);
        EXPECT_FALSE(mp.stun().isBound());

        // Enabling first initialises with the defaults.
        EXPECT_TRUE(mp.enable());
        EXPECT_TRUE(mp.isInitialised());
        EXPECT_TRUE(mp.isEnabled());
        EXPECT_TRUE(mp.p2pEnabled());
        EXPECT_EQ(mp.maxSend(), 1024);
        EXPECT_EQ(mp.maxReceive(), 5000);

        // A later init only takes the peer-to-peer values.
        EXPECT_TRUE(mp.init(false, 400, 600, 5000, "B738"));
        EXPECT_FALSE(mp.p2pEnabled());
        EXPECT_EQ(mp.maxSend(), 400);
        EXPECT_EQ(mp.forcedPort(), 5000u);
        EXPECT_EQ(mp.defaultModel(), "A320");
    }
    EXPECT_EQ(MultiplayerManager::instance(), nullptr);
}
