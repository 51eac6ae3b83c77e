#include "net/LanguageTranslationServer.h"

#include <string>

namespace LanguageTranslationServer {

namespace {

bool g_enabled = false;
uint32_t g_address = 0;
int g_port = 0;
std::string g_translatorName;
std::string g_nfwMarker;
char g_topicalGlossaries = 0;
char g_documentType = 0;
bool g_incoming = false;
bool g_outgoing = false;

}  // namespace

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

}  // namespace LanguageTranslationServer
