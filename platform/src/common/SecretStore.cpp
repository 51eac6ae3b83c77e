// The choice of the secret store that serves the running back end: a store registered for the
// back end's name, else the one KV_SECRET_STORE names, else the back end's own (the in-memory
// store for "headless", the desktop's secret service for "sdl"), else one that is never
// available.
#include "platform/Platform.h"
#include "platform/SecretStore.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace kvp {

namespace {

class UnavailableSecretStore final : public SecretStore {
public:
    const char* name() const override { return "none"; }
    bool available() override { return false; }
    Result store(const std::string&, const std::string&, const std::string&) override { return Result::Unavailable; }
    Result lookup(const std::string&, const std::string&, std::string&) override { return Result::Unavailable; }
    Result remove(const std::string&, const std::string&) override { return Result::Unavailable; }
};

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, SecretStoreFactory>& factories() {
    static std::map<std::string, SecretStoreFactory> f;
    return f;
}
std::unique_ptr<SecretStore>& current() {
    static std::unique_ptr<SecretStore> s;
    return s;
}

}  // namespace

void registerSecretStore(const std::string& backendName, SecretStoreFactory factory) {
    std::lock_guard<std::mutex> lock(registryMutex());
    factories()[backendName] = factory;
}

SecretStore& secretStore() {
    const std::string name = backend().name();
    std::lock_guard<std::mutex> lock(registryMutex());
    std::unique_ptr<SecretStore>& store = current();
    if (!store) {
        auto it = factories().find(name);
        const char* chosen = std::getenv("KV_SECRET_STORE");
        const std::string setting = chosen ? chosen : "";
        if (it != factories().end() && it->second) store = it->second();
        else if (setting == "memory") store = createMemorySecretStore();
        else if (setting == "libsecret") store = createLibsecretSecretStore();
        else if (name == "headless") store = createMemorySecretStore();
        else if (name == "sdl") store = createLibsecretSecretStore();
        if (!store) store = std::make_unique<UnavailableSecretStore>();
    }
    return *store;
}

void resetSecretStore() {
    std::lock_guard<std::mutex> lock(registryMutex());
    current().reset();
}

#if !KV_HAVE_SDL
std::unique_ptr<SecretStore> createLibsecretSecretStore() { return nullptr; }
#endif

}  // namespace kvp
