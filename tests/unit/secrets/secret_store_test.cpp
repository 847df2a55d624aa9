// The system password store on Linux: the Secret Service through libsecret,
// against a real keyring daemon on a private bus (with_keyring.sh), and what
// is left when there is none.
#include "plugin/core/texts.h"
#include "sdk/secrets/secret_store.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace xwemp;

namespace {

TEST(Keyring, PasswordRoundTripsThroughTheDaemon) {
    auto store = makeSystemSecretStore();
    ASSERT_TRUE(store->isAvailable());
    EXPECT_FALSE(store->load(kPasswordSecretEntry)) << "a fresh keyring holds nothing";
    ASSERT_TRUE(store->save(kPasswordSecretEntry, "first")) << store->lastError();
    ASSERT_TRUE(store->save(kPasswordSecretEntry, "p\xc3\xa4ss w\"ord;=")) << store->lastError();
    ASSERT_TRUE(store->save("another entry", "other"));
    // A second store (the next plug-in start) sees what the first kept.
    auto next = makeSystemSecretStore();
    EXPECT_EQ(next->load(kPasswordSecretEntry), "p\xc3\xa4ss w\"ord;=");
    EXPECT_TRUE(next->remove(kPasswordSecretEntry));
    EXPECT_FALSE(next->load(kPasswordSecretEntry));
    EXPECT_TRUE(next->remove(kPasswordSecretEntry)) << "nothing to remove is no failure";
    EXPECT_EQ(next->load("another entry"), "other");
}

TEST(NoKeyring, BusWithoutSecretServiceFailsClearly) {
    auto store = makeSystemSecretStore();
    EXPECT_FALSE(store->load(kPasswordSecretEntry));
    EXPECT_FALSE(store->save(kPasswordSecretEntry, "pw-4711"));
    const std::string error = store->lastError();
    EXPECT_NE(error.find("keyring"), std::string::npos) << error;
    EXPECT_EQ(error.find("pw-4711"), std::string::npos) << "never the password: " << error;
}

TEST(NoBus, StoreSaysItIsNotAvailable) {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    auto store = makeSystemSecretStore();
    EXPECT_FALSE(store->isAvailable());
    EXPECT_FALSE(store->save(kPasswordSecretEntry, "pw-4711"));
    EXPECT_FALSE(store->load(kPasswordSecretEntry));
    EXPECT_NE(store->lastError().find("not available"), std::string::npos);
}

} // namespace
