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

// The directive "TranslationServer".
void enable();
bool isEnabled();
// The directive "TranslationServerIPAddress": an IPv4 address with its first byte most
// significant, and the port.
void setIPAddress(uint32_t address);
void setPort(int port);
uint32_t getIPAddress();
int getPort();
// Keeps a copy, replacing the previous one.
void setTranslatorName(const char* name);
const char* getTranslatorName();  // "" when none
// At most 15 characters are kept.
void setSystranNFWMarker(const char* marker);
// The first character is kept.
void setSystranTopicalGlossaries(const char* glossaries);
void setSystranDocumentType(const char* type);

}  // namespace LanguageTranslationServer

// The link's two mode flags. The directive "TranslationServerAutomatic" and the options
// window's check box of that name set them: on gives automatic translation and no translation
// on request, off the reverse.
struct TranslationModeFlags {
    bool automatic = false;
    bool onRequest = false;
    void setAutomatic(bool on) {
        automatic = on;
        onRequest = !on;
    }
};
TranslationModeFlags& translationModeFlags();
