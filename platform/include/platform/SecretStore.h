// The secret store: the user's protected credential storage, in which the client keeps saved
// passwords instead of writing them to any file. An entry is named by a kind (the setting it
// belongs to, e.g. "AcctPassword") and an account name.
//
// The store that serves the running back end is picked the first time it is asked for: a store
// registered for the back end's name, else the one the environment setting KV_SECRET_STORE
// names ("memory" or "libsecret", so that a headless run can keep its secrets in the desktop's
// secret service), else the in-memory store for "headless" and the desktop's secret service for
// "sdl", else a store that is never available (passwords are then not remembered). Callers
// report unavailability; the store itself never logs.
#pragma once

#include <memory>
#include <string>

namespace kvp {

class SecretStore {
public:
    enum class Result { Ok, NotFound, Unavailable };

    virtual ~SecretStore() = default;
    virtual const char* name() const = 0;
    // True when a secret service answers; every other call gives Unavailable while false.
    virtual bool available() = 0;
    virtual Result store(const std::string& kind, const std::string& account, const std::string& secret) = 0;
    virtual Result lookup(const std::string& kind, const std::string& account, std::string& secret) = 0;
    // NotFound when there was no such entry.
    virtual Result remove(const std::string& kind, const std::string& account) = 0;
};

using SecretStoreFactory = std::unique_ptr<SecretStore> (*)();

// Makes factory the source of the store for the back end of this name, in place of its own
// (replacing any earlier registration).
void registerSecretStore(const std::string& backendName, SecretStoreFactory factory);

// The store of the running back end; it stays the same until resetSecretStore.
SecretStore& secretStore();
// Forgets the chosen store (and with it every secret of an in-memory store), so that the next
// call picks again. For the end of a run and for tests.
void resetSecretStore();

// A store that keeps its entries in this process only.
std::unique_ptr<SecretStore> createMemorySecretStore();
// The desktop's secret service over D-Bus (libsecret); null when this build has none.
std::unique_ptr<SecretStore> createLibsecretSecretStore();

}  // namespace kvp
