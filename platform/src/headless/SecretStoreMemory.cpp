// The in-memory secret store, and the choice of the store that serves the running back end.
// This file is part of the headless library, which every program links, so the choice lives
// here; back ends with a real store register it by name.
#include "platform/Platform.h"
#include "platform/SecretStore.h"

#include <map>
#include <mutex>
#include <utility>

namespace kvp {

namespace {

class MemorySecretStore final : public SecretStore {
public:
    const char* name() const override { return "memory"; }
    bool available() override { return true; }
    Result store(const std::string& kind, const std::string& account, const std::string& secret) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries[{kind, account}] = secret;
        return Result::Ok;
    }
    Result lookup(const std::string& kind, const std::string& account, std::string& secret) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find({kind, account});
        if (it == m_entries.end()) return Result::NotFound;
        secret = it->second;
        return Result::Ok;
    }
    Result remove(const std::string& kind, const std::string& account) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries.erase({kind, account}) ? Result::Ok : Result::NotFound;
    }

private:
    std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, std::string> m_entries;
};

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

std::unique_ptr<SecretStore> createMemorySecretStore() { return std::make_unique<MemorySecretStore>(); }

void registerSecretStore(const std::string& backendName, SecretStoreFactory factory) {
    std::lock_guard<std::mutex> lock(registryMutex());
    factories()[backendName] = factory;
}

SecretStore& secretStore() {
    std::lock_guard<std::mutex> lock(registryMutex());
    std::unique_ptr<SecretStore>& store = current();
    if (!store) {
        const std::string name = backend().name();
        auto it = factories().find(name);
        if (it != factories().end() && it->second) store = it->second();
        else if (name == "headless") store = createMemorySecretStore();
        if (!store) store = std::make_unique<UnavailableSecretStore>();
    }
    return *store;
}

void resetSecretStore() {
    std::lock_guard<std::mutex> lock(registryMutex());
    current().reset();
}

}  // namespace kvp
