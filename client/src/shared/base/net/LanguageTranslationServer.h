// The link to the local translation helper, a separate program that translates chat text
// between the players' languages over a TCP connection.
//
// The helper program does not exist on this platform, so the link never connects: install()
// records that the link is up with its settings completed, update() has no reply to receive,
// and uninstall() forgets the link again. The settings the configuration gives are kept so
// that the options window and the chat can read them.
#pragma once

#include <cstdint>

namespace LanguageTranslationServer {

constexpr uint32_t DEFAULT_IP_ADDRESS = 0x7f000001u;  // 127.0.0.1
constexpr int DEFAULT_PORT = 28888;
constexpr const char* DEFAULT_TRANSLATOR_NAME = "Systran";

// Receives at most one reply of the helper; called after every window message.
void update();
// Starts the link once, and only after enable(); completes a missing address, port or
// translator name with the defaults.
void install();
// When the link was installed: forgets the translator name and the user language code.
void uninstall();
bool isInstalled();

// Keeps the first three characters; a null text shows a message box and keeps nothing.
void setUserLanguageCode(const char* code);
// The kept code ("" when none).
const char* getUserLanguageCode();

// Switches the link on; it starts when installed.
void enable();
bool isEnabled();
// The helper's IPv4 address (first byte most significant) and port.
void setIPAddress(uint32_t address);
void setPort(int port);
uint32_t getIPAddress();
int getPort();
// Keeps a copy, replacing the previous one.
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
const char* getTranslatorName();  // "" when none
const char* getSystranNFWMarker();
char getSystranTopicalGlossaries();
char getSystranDocumentType();

// The answer of a translation request: the request id, the translated text and the context
// the request was made with.
using TranslationCallback = void (*)(int requestId, const char16_t* text, void* context, uint32_t serial);
// Takes the language of incoming text as the partner's when it differs from the user's own
// and is not empty; false when no translation would be asked. With no helper on this
// platform it never takes one.
bool setPartnerLanguage(const char* language);
// Asks the helper to translate the text; the request id, or -1 when no request was made
// (always, with no helper). Both note their call.
int requestTranslation(const char16_t* text, void* context, uint32_t serial, TranslationCallback callback);

}  // namespace LanguageTranslationServer
