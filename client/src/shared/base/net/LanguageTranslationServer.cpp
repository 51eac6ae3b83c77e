#include "net/LanguageTranslationServer.h"

#include <cstring>
#include <string>

#include "app/CallRecord.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

namespace LanguageTranslationServer {

namespace {

bool g_enabled = false;
bool g_installed = false;
uint32_t g_address = 0;
int g_port = 0;
std::string g_translatorName;
std::string g_nfwMarker;
char g_topicalGlossaries = 0;
char g_documentType = 0;
bool g_incoming = false;
bool g_outgoing = false;
char g_userLanguageCode[4] = {};

}  // namespace

void update() {
    // No helper runs on this platform, so no reply can arrive.
}

void install() {
    if (!g_enabled || g_installed)
        return;
    if (g_address == 0)
        g_address = DEFAULT_IP_ADDRESS;
    if (g_port == 0)
        g_port = DEFAULT_PORT;
    if (g_translatorName.empty())
        g_translatorName = DEFAULT_TRANSLATOR_NAME;
    g_installed = true;
}

void uninstall() {
    if (!g_installed)
        return;
    g_translatorName.clear();
    std::memset(g_userLanguageCode, 0, sizeof g_userLanguageCode);
    g_installed = false;
}

bool isInstalled() { return g_installed; }

void setUserLanguageCode(const char* code) {
    if (!code) {
        kvp::backend().messageBoxes().show("! ul. not setting user language code",
                                           "LanguageTranslationServer::setUserLanguageCode:", kvp::BoxButtons::Ok,
                                           kvp::BoxIcon::None);
        return;
    }
    std::memset(g_userLanguageCode, 0, sizeof g_userLanguageCode);
    std::strncpy(g_userLanguageCode, code, 3);
}

const char* getUserLanguageCode() { return g_userLanguageCode; }

void enable() { g_enabled = true; }
bool isEnabled() { return g_enabled; }
void setIPAddress(uint32_t address) { g_address = address; }
void setPort(int port) { g_port = port; }
uint32_t getIPAddress() { return g_address; }
int getPort() { return g_port; }
void setTranslatorName(const char* name) { g_translatorName = name ? name : ""; }
void setSystranNFWMarker(const char* marker) { g_nfwMarker = std::string(marker ? marker : "").substr(0, 15); }
void setSystranTopicalGlossaries(const char* text) { g_topicalGlossaries = text ? text[0] : 0; }
void setSystranDocumentType(const char* text) { g_documentType = text ? text[0] : 0; }
void setTranslateIncoming(bool on) { g_incoming = on; }
void setTranslateOutgoing(bool on) { g_outgoing = on; }
bool getTranslateIncoming() { return g_incoming; }
bool getTranslateOutgoing() { return g_outgoing; }
const char* getTranslatorName() { return g_translatorName.c_str(); }
const char* getSystranNFWMarker() { return g_nfwMarker.c_str(); }
char getSystranTopicalGlossaries() { return g_topicalGlossaries; }
char getSystranDocumentType() { return g_documentType; }

bool setPartnerLanguage(const char*) {
    CallRecord::note("LanguageTranslationServer::setPartnerLanguage");
    return false;
}

int requestTranslation(const char16_t*, void*, uint32_t, TranslationCallback) {
    CallRecord::note("LanguageTranslationServer::requestTranslation");
    return -1;
}

}  // namespace LanguageTranslationServer
