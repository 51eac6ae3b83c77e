// The in-memory secret store of the headless back end.
#include "platform/SecretStore.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace kvp {

namespace {

// Keeps secrets in a map for the life of the object and writes nothing to disk. One mutex covers
// the map.
class MemorySecretStore final : public SecretStore {
public:
    const char* name() const override { return "memory"; }
    bool available() override { return true; }
    Result store(const std::string& kind, const std::string& account, const std::string& secret) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Storing again under the same kind and account replaces the earlier secret.
        m_entries[{kind, account}] = secret;
        return Result::Ok;
    }
    Result lookup(const std::string& kind, const std::string& account, std::string& secret) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find({kind, account});
        // secret is left as it was when nothing is found.
        if (it == m_entries.end()) return Result::NotFound;
        secret = it->second;
        return Result::Ok;
    }
    Result remove(const std::string& kind, const std::string& account) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        // erase returns the number of entries removed, so removing an absent one gives NotFound.
        return m_entries.erase({kind, account}) ? Result::Ok : Result::NotFound;
    }

private:
    std::mutex m_mutex;
    // Keyed by the pair, so "a" with "bc" and "ab" with "c" stay distinct.
    std::map<std::pair<std::string, std::string>, std::string> m_entries;
};

}  // namespace

// Each call makes a separate, empty store.
std::unique_ptr<SecretStore> createMemorySecretStore() { return std::make_unique<MemorySecretStore>(); }

}  // namespace kvp
