// Saved passwords in the desktop's secret service (the freedesktop Secret Service over D-Bus,
// through libsecret). Entries carry the attributes "kind" and "account" under one schema and
// go to the default collection. When no service answers, the store is unavailable and the
// client does not remember passwords.
#include "platform/SecretStore.h"

#include <libsecret/secret.h>

namespace kvp {

namespace {

const SecretSchema* passwordSchema() {
    static const SecretSchema schema = {
        "org.kestravel.Online.Password",
        SECRET_SCHEMA_NONE,
        {
            {"kind", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

class LibsecretStore final : public SecretStore {
public:
    const char* name() const override { return "libsecret"; }

    bool available() override {
        if (m_checked) return m_available;
        GError* error = nullptr;
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
        // Opening a session is a call to the service itself, so a bus without one fails here.
        m_available = service != nullptr && error == nullptr;
        if (service) g_object_unref(service);
        if (error) g_error_free(error);
        m_checked = true;
        return m_available;
    }

    Result store(const std::string& kind, const std::string& account, const std::string& secret) override {
        if (!available()) return Result::Unavailable;
        const std::string label = "Kestravel Online " + kind + " (" + account + ")";
        GError* error = nullptr;
        const gboolean ok = secret_password_store_sync(passwordSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       secret.c_str(), nullptr, &error, "kind", kind.c_str(),
                                                       "account", account.c_str(), nullptr);
        if (error) g_error_free(error);
        return ok ? Result::Ok : Result::Unavailable;
    }

    Result lookup(const std::string& kind, const std::string& account, std::string& secret) override {
        if (!available()) return Result::Unavailable;
        GError* error = nullptr;
        gchar* value = secret_password_lookup_sync(passwordSchema(), nullptr, &error, "kind", kind.c_str(),
                                                   "account", account.c_str(), nullptr);
        if (error) {
            g_error_free(error);
            if (value) secret_password_free(value);
            return Result::Unavailable;
        }
        if (!value) return Result::NotFound;
        secret = value;
        secret_password_free(value);
        return Result::Ok;
    }

    Result remove(const std::string& kind, const std::string& account) override {
        if (!available()) return Result::Unavailable;
        GError* error = nullptr;
        const gboolean removed = secret_password_clear_sync(passwordSchema(), nullptr, &error, "kind", kind.c_str(),
                                                            "account", account.c_str(), nullptr);
        if (error) {
            g_error_free(error);
            return Result::Unavailable;
        }
        return removed ? Result::Ok : Result::NotFound;
    }

private:
    bool m_checked = false;
    bool m_available = false;
};

}  // namespace

std::unique_ptr<SecretStore> createLibsecretSecretStore() { return std::make_unique<LibsecretStore>(); }

}  // namespace kvp
