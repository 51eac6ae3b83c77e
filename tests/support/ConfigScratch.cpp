/*
 * Puts the client's process-wide state at known start values before a test and again after it.
 * Since that state is shared, two of these objects must not live at the same time. Files are
 * reached through the temporary installation, while fatal reports arrive through a hook that is a
 * free function and therefore keeps its count and last text in variables of this file.
 */
#include "support/ConfigScratch.h"

#include <cstring>

#include "app/ConfigOptions.h"
#include "app/MainWindow.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/config.h"
#include "app/multcli.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "frontend/LoginState.h"
#include "platform/NameLookup.h"
#include "platform/Platform.h"
#include "platform/SecretStore.h"
#include "world/CircleTrans.h"
#include "world/GraphicManager.h"

namespace kvtest {

namespace {

// The destructor leaves the count and the text alone; the next constructor clears them, so they
// can still be read after the object is gone.
int g_fatals = 0;
std::string g_lastFatal;

void recordFatal(const char* text) {
    ++g_fatals;
    // A null text is stored as an empty one, since a std::string cannot be assigned from null.
    g_lastFatal = text ? text : "";
}

void resetApplication() {
    std::strcpy(CApp::name, "KV Player");
    CApp::accountName[0] = '\0';
    CApp::accountLastName[0] = '\0';
    CApp::accountPassword[0] = '\0';
    CApp::characterSlot = 0;
    CApp::speechHue = 995;
    CApp::emoteHue = 995;
    for (int i = 0; i < CApp::CHARACTER_SLOTS; ++i) {
        CApp::speechHues[i] = 690;
        CApp::emoteHues[i] = 549;
    }
    CApp::partyHue = 368;
    LoginSession.ShardName[0] = '\0';
    PasswordSaveLocked = false;
    GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
    CircleTrans::Reset();
    SetFullScreen(false);
    SoundManager::SetSoundOn(true);
    SoundManager::SetVolume(255);
    MusicManager::SetMusicOn(true);
    MusicManager::SetVolume(255);
}

}  // namespace

// The member m_install is built before this body and destroyed after the destructor's body, so the
// modules start and shut down while it exists.
ConfigScratch::ConfigScratch() : m_install(false) {
    kvp::start("headless");
    KVReport::resetForTest();
    // Hooked and cleared before startup, so that a fatal report raised by a later step here is
    // counted.
    KVReport::setFatalHook(&recordFatal);
    g_fatals = 0;
    g_lastFatal.clear();
    KVReport::startup();
    // Shut down first, in case an earlier test left the file layer running.
    FileManager::shutdown();
    FileManager::startup();
    ResetConfigOptions();
    ResetConfigSettings();
    resetApplication();
    kvp::resetSecretStore();
    kvp::names::setResolver(nullptr);
}

ConfigScratch::~ConfigScratch() {
    FileManager::shutdown();
    kvp::resetSecretStore();
    kvp::names::setResolver(nullptr);
    resetApplication();
    KVReport::resetForTest();
    KVReport::setFatalHook(nullptr);
}

bool ConfigScratch::put(const std::string& relative, const std::string& bytes) const {
    return TempInstall::put(m_install.hdPath(), relative, bytes);
}

std::string ConfigScratch::get(const std::string& relative) const { return readFile(path(relative)); }

bool ConfigScratch::exists(const std::string& relative) const { return fileExists(path(relative)); }

// The log lies in the root of the scratch installation, not in its install folder. Without a
// current file the result is empty.
std::string ConfigScratch::log() const {
    const char* name = KVReport::currentFileName();
    return name && *name ? readFile(m_install.root() + "/" + name) : std::string();
}

void ConfigScratch::setNames(const char* account, const char* shard, const char* character) {
    // strncpy adds no end to a name that fills the given length, so the last byte of the array
    // must already be zero.
    std::strncpy(CApp::accountName, account, CApp::NAME_SIZE - 1);
    std::strncpy(LoginSession.ShardName, shard, sizeof LoginSession.ShardName - 1);
    std::strncpy(CApp::name, character, CApp::NAME_SIZE - 1);
}

int ConfigScratch::fatalCount() { return g_fatals; }
const std::string& ConfigScratch::lastFatal() { return g_lastFatal; }

}  // namespace kvtest
