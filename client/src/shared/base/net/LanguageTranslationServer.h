// The link to the local translation helper.
#pragma once

#include <cstdint>

namespace LanguageTranslationServer {

// Switches the link on; it starts when installed.
void enable();
bool isEnabled();
// The helper's IPv4 address (first byte most significant) and port.
void setIPAddress(uint32_t address);
void setPort(int port);
uint32_t getIPAddress();
int getPort();
void setTranslatorName(const char* name);
// Keeps at most 15 characters.
void setSystranNFWMarker(const char* marker);
// Each keeps the first character.
void setSystranTopicalGlossaries(const char* text);
void setSystranDocumentType(const char* text);
// Automatic translation of incoming and of outgoing text.
void setTranslateIncoming(bool on);
void setTranslateOutgoing(bool on);
bool getTranslateIncoming();
bool getTranslateOutgoing();
const char* getTranslatorName();
const char* getSystranNFWMarker();
char getSystranTopicalGlossaries();
char getSystranDocumentType();

}  // namespace LanguageTranslationServer
