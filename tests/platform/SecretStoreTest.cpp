/*
 * Runs one shared sequence of store, lookup and remove against the memory store and the libsecret
 * store, and checks which store kvp::secretStore() hands out. That choice is kept until
 * resetSecretStore(), so the tests reset after changing a registration or KV_SECRET_STORE. The
 * libsecret tests work in two passes: without a session mode they start the same test by name in a
 * private session, and the pass that finds its own mode set does the checking.
 */
#include "platform/SecretStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Platform.h"
#include "support/EnvScope.h"
#include "support/SecretSession.h"
#include "support/TempDir.h"

namespace {

using Result = kvp::SecretStore::Result;

// The behaviour every store shares, run against the store given.
void exerciseStore(kvp::SecretStore& store) {
    ASSERT_TRUE(store.available());
    std::string value;
    // The store must hold none of these entries at the start, and a full run removes the ones it
    // added. A failed ASSERT returns from this helper only, so the calling test goes on.
    EXPECT_EQ(store.remove("Password", "alice"), Result::NotFound);
    EXPECT_EQ(store.lookup("Password", "alice", value), Result::NotFound);
    ASSERT_EQ(store.store("Password", "alice", "first secret"), Result::Ok);
    ASSERT_EQ(store.store("Password", "bob", "bob's"), Result::Ok);
    ASSERT_EQ(store.store("FilterPassword", "alice", "filter"), Result::Ok);
    // Storing again under the same kind and account replaces the first value. Bob's entry and
    // alice's FilterPassword differ from it in one part of the pair each and must keep their own
    // values.
    ASSERT_EQ(store.store("Password", "alice", "second secret"), Result::Ok);
    ASSERT_EQ(store.lookup("Password", "alice", value), Result::Ok);
    EXPECT_EQ(value, "second secret");
    ASSERT_EQ(store.lookup("Password", "bob", value), Result::Ok);
    EXPECT_EQ(value, "bob's");
    ASSERT_EQ(store.lookup("FilterPassword", "alice", value), Result::Ok);
    EXPECT_EQ(value, "filter");
    EXPECT_EQ(store.remove("Password", "alice"), Result::Ok);
    EXPECT_EQ(store.lookup("Password", "alice", value), Result::NotFound);
    ASSERT_EQ(store.lookup("Password", "bob", value), Result::Ok);
    EXPECT_EQ(store.remove("Password", "bob"), Result::Ok);
    EXPECT_EQ(store.remove("FilterPassword", "alice"), Result::Ok);
}

TEST(MemorySecretStore, KeepsOneEntryPerKindAndAccount) {
    auto store = kvp::createMemorySecretStore();
    exerciseStore(*store);
}

// Its name differs from those of the other stores, so name() alone shows whether the registered
// factory was used.
class NeverAvailable final : public kvp::SecretStore {
public:
    const char* name() const override { return "never"; }
    bool available() override { return false; }
    Result store(const std::string&, const std::string&, const std::string&) override { return Result::Unavailable; }
    Result lookup(const std::string&, const std::string&, std::string&) override { return Result::Unavailable; }
    Result remove(const std::string&, const std::string&) override { return Result::Unavailable; }
};

TEST(SecretStoreChoice, TheRunningBackEndPicksTheStore) {
    ASSERT_TRUE(kvp::start("headless"));
    kvp::resetSecretStore();
    EXPECT_STREQ(kvp::secretStore().name(), "memory");
    ASSERT_EQ(kvp::secretStore().store("Password", "a", "x"), Result::Ok);
    // The reset drops the memory store together with its entries, so the value stored above is
    // gone from the next one.
    kvp::resetSecretStore();
    std::string value;
    EXPECT_EQ(kvp::secretStore().lookup("Password", "a", value), Result::NotFound);

    kvp::registerSecretStore("headless", [] { return std::unique_ptr<kvp::SecretStore>(new NeverAvailable); });
    kvp::resetSecretStore();
    EXPECT_STREQ(kvp::secretStore().name(), "never");
    // A registration outlasts the reset, so the memory factory has to take the place of the one
    // above.
    kvp::registerSecretStore("headless", &kvp::createMemorySecretStore);
    kvp::resetSecretStore();
    EXPECT_STREQ(kvp::secretStore().name(), "memory");
    kvp::stop();
}

// KV_SECRET_STORE picks the store in place of the back end's own; a registered store still
// comes first.
TEST(SecretStoreChoice, TheEnvironmentSettingPicksTheStore) {
    ASSERT_TRUE(kvp::start("headless"));
    // A null factory clears the registration. With one left in place, its store would win over the
    // setting in each case below.
    kvp::registerSecretStore("headless", nullptr);
    struct Case {
        const char* setting;
        const char* store;
    };
#ifdef KV_HAVE_SDL
    const char* const desktop = "libsecret";
#else
    const char* const desktop = "none";
#endif
    for (const Case& c : {Case{"libsecret", desktop}, Case{"memory", "memory"}, Case{"", "memory"},
                          Case{"other", "memory"}}) {
        kvtest::EnvScope env;
        env.set("KV_SECRET_STORE", c.setting);
        kvp::resetSecretStore();
        EXPECT_STREQ(kvp::secretStore().name(), c.store) << c.setting;
    }
    kvtest::EnvScope env;
    env.set("KV_SECRET_STORE", "libsecret");
    kvp::registerSecretStore("headless", [] { return std::unique_ptr<kvp::SecretStore>(new NeverAvailable); });
    kvp::resetSecretStore();
    EXPECT_STREQ(kvp::secretStore().name(), "never");
    kvp::registerSecretStore("headless", nullptr);
    kvp::resetSecretStore();
    kvp::stop();
}

#ifdef KV_HAVE_SDL

TEST(LibsecretStore, RoundTripInAPrivateKeyring) {
    const char* mode = kvtest::SecretSessionMode();
    if (mode && std::strcmp(mode, "keyring") == 0) {
        std::unique_ptr<kvp::SecretStore> store = kvtest::KeyringStore();
        if (!store) GTEST_SKIP() << "the keyring daemon did not answer in the private session";
        EXPECT_STREQ(store->name(), "libsecret");
        exerciseStore(*store);
        return;
    }
    // Another mode means this process is the inner pass of a different test; starting a session
    // from here would nest them.
    if (mode) return;
    kvtest::RunTestWithKeyring("LibsecretStore.RoundTripInAPrivateKeyring", "keyring");
}

TEST(LibsecretStore, UnavailableWhenNoServiceAnswers) {
    const char* mode = kvtest::SecretSessionMode();
    if (mode && std::strcmp(mode, "none") == 0) {
        auto store = kvp::createLibsecretSecretStore();
        // The store is still created without a service, and its calls answer Unavailable rather
        // than NotFound, so a caller can tell the two apart.
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->available());
        std::string value;
        EXPECT_EQ(store->store("Password", "alice", "x"), Result::Unavailable);
        EXPECT_EQ(store->lookup("Password", "alice", value), Result::Unavailable);
        EXPECT_EQ(store->remove("Password", "alice"), Result::Unavailable);
        return;
    }
    if (mode) return;
    if (!kvtest::SecretSessionTools(false))
        GTEST_SKIP() << "dbus-run-session is not installed; no private session bus can be started";
    kvtest::SecretSession session;
    ASSERT_TRUE(session.run("LibsecretStore.UnavailableWhenNoServiceAnswers", false, "none")) << session.log;
    EXPECT_TRUE(session.passed()) << session.log;
}

#endif

}  // namespace
