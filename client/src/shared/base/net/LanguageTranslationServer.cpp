#include "net/LanguageTranslationServer.h"

#include <cstring>
#include <string>

#include "platform/MessageBox.h"
#include "platform/Platform.h"

namespace LanguageTranslationServer {

namespace {

struct LinkState {
    bool enabled = false;
    bool installed = false;
    uint32_t address = 0;
    int port = 0;
    std::string translatorName;
    char userLanguageCode[4] = {};
    char nfwMarker[16] = {};
    char topicalGlossaries = 0;
    char documentType = 0;
};

LinkState& state() {
    static LinkState s;
    return s;
}

}  // namespace

void update() {
    // No helper runs on this platform, so no reply can arrive.
}

void install() {
    LinkState& s = state();
    if (!s.enabled || s.installed)
        return;
    if (s.address == 0)
        s.address = DEFAULT_IP_ADDRESS;
    if (s.port == 0)
        s.port = DEFAULT_PORT;
    if (s.translatorName.empty())
        s.translatorName = DEFAULT_TRANSLATOR_NAME;
    s.installed = true;
}

void uninstall() {
    LinkState& s = state();
    if (!s.installed)
        return;
    s.translatorName.clear();
    std::memset(s.userLanguageCode, 0, sizeof s.userLanguageCode);
    s.installed = false;
}

bool isInstalled() {
    return state().installed;
}

void setUserLanguageCode(const char* code) {
    if (!code) {
        kvp::backend().messageBoxes().show("! ul. not setting user language code",
                                           "LanguageTranslationServer::setUserLanguageCode:", kvp::BoxButtons::Ok,
                                           kvp::BoxIcon::None);
        return;
    }
    char* kept = state().userLanguageCode;
    std::memset(kept, 0, 4);
    std::strncpy(kept, code, 3);
}

const char* getUserLanguageCode() {
    return state().userLanguageCode;
}

void enable() {
    state().enabled = true;
}

bool isEnabled() {
    return state().enabled;
}

void setIPAddress(uint32_t address) {
    state().address = address;
}

void setPort(int port) {
    state().port = port;
}

uint32_t getIPAddress() {
    return state().address;
}

int getPort() {
    return state().port;
}

void setTranslatorName(const char* name) {
    state().translatorName = name ? name : "";
}

const char* getTranslatorName() {
    return state().translatorName.c_str();
}

void setSystranNFWMarker(const char* marker) {
    char* kept = state().nfwMarker;
    std::memset(kept, 0, 16);
    if (marker)
        std::strncpy(kept, marker, 15);
}

void setSystranTopicalGlossaries(const char* glossaries) {
    state().topicalGlossaries = glossaries ? glossaries[0] : 0;
}

void setSystranDocumentType(const char* type) {
    state().documentType = type ? type[0] : 0;
}

}  // namespace LanguageTranslationServer

TranslationModeFlags& translationModeFlags() {
    static TranslationModeFlags flags;
    return flags;
}
