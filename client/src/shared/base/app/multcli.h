// The application object: process-wide state of the running client and its plain operations.
// There is no instance; everything is static. The main loop calls CApp::Update on its frame
// clock; the start-up calls CApp::startup and registers CApp::shutdown on the exit list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/LoginRecords.h"

class CPlayerMobile;
class CClientSock;
class CGMSSock;
class CInputWindow;
class CDrawItem;

// The last target the player chose: kind 1 an object, 2 a land tile, 3 a static (0 none); the
// serial -1 means none.
struct LastTarget {
    int kind = 0;
    uint32_t serial = 0xFFFFFFFFu;
    int16_t x = 0, y = 0, z = 0;
    uint16_t graphic = 0;
};

// One entry of the player's ignore list: the character's name (at most 29 bytes, 8-bit) and its
// serial.
struct IgnoreEntry {
    std::string name;
    uint32_t serial = 0;
    bool operator==(const IgnoreEntry&) const = default;
};

// One entry of the speech keyword table: the keyword number and its lower-case pattern, in
// which "*" stands for any text.
struct SpeechKeyword {
    std::string text;
    uint16_t id = 0;
};

class CApp {
public:
    static constexpr int NAME_SIZE = 32;
    static constexpr int CHARACTER_SLOTS = 5;
    // The pattern of the map files whose presence the map-file mask records.
    static constexpr int MAP_FILE_COUNT = 16;

    // Set at the end of startup, cleared by shutdown.
    static bool started;

    // The login fields live in the login session; these names reach them.
    // The chosen character's name; the per-character folder uses it.
    static constexpr auto& name = LoginSession.PlayerName;
    static constexpr auto& accountName = LoginSession.AccountName;
    static constexpr auto& accountLastName = LoginSession.AccountLastName;
    // Held in memory only; saved copies live in the secret store.
    static constexpr auto& accountPassword = LoginSession.AccountPassword;
    // The chosen character of the account, 0 to 4.
    static constexpr auto& characterSlot = LoginSession.SelectedSlot;

    static CPlayerMobile* playerObject;
    static uint32_t playerSerial;
    // The game connection and the GM-service connection, made by WinMain.
    static CClientSock* gameConnection;
    static CGMSSock* gmsConnection;
    // The speech entry line, made by WinMain.
    static CInputWindow* inputWindow;

    static constexpr auto& speechHue = LoginSession.SpeechHue;
    static uint16_t speechFont;
    static constexpr auto& emoteHue = LoginSession.EmoteHue;
    static uint16_t emoteFont;
    static uint16_t speechHues[CHARACTER_SLOTS];
    static uint16_t emoteHues[CHARACTER_SLOTS];
    // The hue of party messages in use.
    static int32_t partyHue;
    // The large-screen layout: tips open beside the game view on a screen of 800 x 600 or more.
    static bool largeScreenLayout;

    // The game clock: hour 0-23, minute 0-59, tick 0-19 (a tick per clock second).
    static int gameHour;
    static int gameMinute;
    static int gameTick;

    // The frame period of the main loop's clock, in milliseconds.
    static uint32_t framePeriod;
    // Tick counts of the last interface step, the last clock second and the last world tick.
    static uint32_t lastInterfaceUpdate;
    static uint32_t lastClockSecond;
    static uint32_t lastWorldTick;
    // The tick count and the wall-clock seconds of the current frame.
    static uint32_t now;
    static int64_t wall;
    // The last keep-alive, in seconds of the monotonic clock (a change of the wall clock does
    // not move it).
    static int64_t lastKeepAlive;

    // Set while connections and windows are torn down in bulk: they then neither report nor
    // react to their own teardown.
    static int quiet;
    // The connection seed: the key of the last relay; 0 until set (a connect then uses the
    // machine's own address and stores it here).
    static uint32_t connectionSeed;
    // Set while the client is logged in to a game server.
    static int gameMode;
    // The client's version text, which the version requests are answered with.
    static const char* const versionText;
    // Set once the game screen is up (the login is complete).
    static int gameScreen;
    // War mode and target mode of the player.
    static int warMode;
    static int targeting;
    // The server's target cursor: its id, its type and its flags (0 while none is up), the
    // handler that receives the clicked object, and the last target, which outlives the cursor.
    static uint32_t targetCursorId;
    static uint8_t targetType;
    static uint8_t targetFlags;
    // What the target may do to a mobile: 0 nothing to check, 1 harm, 2 help.
    static uint8_t targetCheckKind;
    static void (*targetCallback)(CDrawItem* picked);
    static LastTarget lastTarget;
    // Target mode on with the target pointer; off with the normal pointer, dropping a shown
    // placement preview.
    static void BeginTargeting();
    static void CancelTargeting();
    // A typed (or pasted) character: Escape answers a pending prompt with an empty reply, or
    // cancels target mode at the server; every character goes to the focused gump's keys, or
    // without one to the speech entry line.
    static void HandleChar(uint16_t code);
    // The mobile the player fights (0 none); the mobile drawing marks it.
    static uint32_t combatant;
    // The war state last asked of the server (0 peace, 1 war), -1 once the server confirmed it.
    static int requestedWarState;
    // Asks the server for peace (0), war (1) or the opposite of the player's flag (-1).
    static void SetWarMode(int state);
    // Runs a command that may first need a target: kind 0 at once, 1 after a place is picked,
    // 2 after a creature is; value 0 means the command word is sent, any other the value.
    // Other kinds are ignored.
    static void RequestTargetedCommand(const char* command, int kind, int value);
    // The pending targeted command's reply: sends its text command for the pick (null for none)
    // and ends target mode in every case.
    static void TargetedCommandReply(CDrawItem* picked);
    // Sends a text command (0x12) of the kind with the text on the game connection.
    static void SendTextAction(int kind, const char* text);
    // The server's war state: the player's flag, its status bars and paperdoll war buttons.
    static void UpdateWarModeButtons(int state);

    // The speech-rate bucket and the time of its last decay.
    static int speechBucket;
    static uint32_t speechBucketTime;
    // The keyword table of "speech.mul".
    static std::vector<SpeechKeyword> speechKeywords;
    // The player's ignore list (at most 20 entries) and obscene word list (at most 80 words of
    // at most 29 units); the options window rebuilds them, the speech handlers read them.
    static std::vector<IgnoreEntry> ignoreList;
    static std::vector<std::u16string> obsceneWords;

    // Bit i set when the map file i is present.
    static uint32_t mapFileMask;
    // The install folder from the settings store, with its trailing separator (of any length
    // the file layer accepts).
    static std::string installFolder;
    // The fighting style: the style (4 at start), then the first and second values.
    static uint8_t fightingStyle[3];

    static void startup();
    static void shutdown();
    // One game frame; skip 1 runs the world tick without drawing.
    static void Update(int skip);

    // Reads a configuration file and applies every directive: with main set the character's
    // "kv.cfg" when it opens, else the installation's (name is then ignored); otherwise the
    // named file (the login server list).
    static void readConfig(const char* name, bool main);
    // Writes the speech and emote hues of every slot to "chardata.mul".
    static void SaveCharData();
    // Reads the speech and emote hues of every slot from "chardata.mul".
    static void LoadCharData();
    // The macro list of the character: "keynames.txt" and "macros.txt" read again.
    static void LoadMacros();
    // Writes the macro list to "macros.txt" as a whole (the character's folder's when it is
    // there, else the working folder's); false, with an error report and the old file kept,
    // when it cannot be written.
    static bool SaveMacros();
    // The speech keyword table from "speech.mul".
    static void LoadSpeechKeywords();
    // The player word lists: both read again from "kvbscene.lst" and "ignore.lst" (a missing
    // file leaves its list empty, silently).
    static void LoadWordLists();
    // Writes the obscene word list (0) or the ignore list (1); any other value writes nothing.
    // False when nothing was written (the failure is reported and the old file stays).
    static bool SaveWordList(int which);
    // 1 when the proposed character name is not acceptable, 0 when it is.
    static int IsInvalidName(const char* name);
    // The speech-rate bucket decays; the speech queue sends what the bucket allows.
    static void DecaySpeechBucket();
    static void SendQueuedSpeech();
    // The characters that may be said per second ("SpamLimit"); a value of 0 or less runs as
    // 30, with a warning.
    static int SpamLimit();
    // True while the bucket is below the limit (the length is not used).
    static bool CanSpeak(int length);
    static void AddSpeechCost(int n);
    // Append a line at the end of the speech queue.
    static void QueueSpeech(const char* text, int length, int mode);
    static void QueueUnicodeSpeech(const char16_t* text, int length, int mode);
    // Tells the player how long the queued speech waits.
    static void ReportSpeechQueued();
    // Empties the speech queue (the world is reset).
    static void ClearSpeechQueue();
    static size_t SpeechQueueLength();
    // The speaker's serial stands in the ignore list.
    static bool IsIgnored(uint32_t serial);

    // Makes the player's world object with the player serial.
    static void LoadPlayerFile();

    // The file name in the hard-disk data folder ("./" for no folder and no name).
    static std::string MakeDataPath(const char* file);
    // The file name in the disc's data folder. An empty result is a fatal report.
    static std::string get_CDpath(const char* file);
    static uint32_t GetMapFileMask();
    // Tests which of the map files "map0.mul" to "map15.mul" are in the hard-disk data folder.
    static uint32_t ScanMapFiles();

    // The login steps. ConnectToLoginServer dials the login servers from a random one on and
    // gives 1 when a connect is under way (or the main connection is open), 0 when every try
    // failed at once; a connect that fails later moves on to the next server, one try more
    // than there are servers in all. When the round's last try fails later, failed runs (the
    // caller's branch for 0), or, without one, the connection is lost as any login connection
    // is. LoginTriesMade counts the tries of the last round.
    using LoginRoundFailed = std::function<void()>;
    static int ConnectToLoginServer(LoginRoundFailed failed = nullptr);
    static int LoginTriesMade();
    // Each opens its waiting box and sends its request on the game connection: the account
    // login, the choice of a character, the creation of one (the last two with the client
    // record and the slot).
    static void SendAccountLogin(const char* account, const char* password, uint8_t key);
    static void SendGameLogin(const char* character, int slot);
    static void SendCreateCharacter(const char* character, const struct NewCharacterInfo& info);
    // The server the last try of a login round chose (address 0 when none); a further shard
    // connects there.
    static uint32_t chosenServerAddress;
    static uint16_t chosenServerPort;
    // The host name of the chosen server when it is named so (its address, 0 until then, is
    // set once the connect's look-up has found it).
    static std::string chosenServerName;

    // The further shards of the connection list. OpenShard connects to a shard by name
    // (ConnectShard with -1); a name already in the list, whatever its case, is not opened
    // again: with a value other than -1 the player is switched to that entry (picking another
    // when its connection is closed). PickShardFromMenu lets the player choose an entry (the
    // game connection's cannot be chosen when save is set; none can before the login is
    // finished) and gives it, or null. SwitchToShard switches to an entry (null: the player
    // picks one); CloseShardFromMenu marks the picked one for closing. SaveShardState keeps
    // the player's state in the game connection's entry; ClearWorldForSwitch forgets the
    // world, and ActivateShard makes the entry's connection the game connection and restores
    // the player's state from it.
    static void OpenShard(const char* name);
    static void ConnectShard(const char* name, int value);
    static struct ServerConnection* PickShardFromMenu(int save);
    static void SwitchToShard(struct ServerConnection* entry);
    static void CloseShardFromMenu();
    static void SaveShardState();
    static void ClearWorldForSwitch();
    static void ActivateShard(struct ServerConnection* entry);
    // Pings the listed shards over UDP under the busy cursor and stores each one's ping sum
    // (app/ServerPing).
    static void PingServers();

    // Forgets the world before another login or shard.
    static void ResetWorld();
    // Fills the whole back buffer with 0.
    static void ClearBackBuffer();
    // Fills the gameplay window of the back buffer's ring with 0.
    static void ClearGameView();
    // Redraws the speech entry line, when it is shown, in the speech hue and font.
    static void RedrawInputLine();
};

// Clears a width x height rectangle of a ring of ringWidth x ringHeight pixels whose first row
// starts at ring offset start: each row clears width pixels, a row that passes the end of the
// ring is cut in two (the second piece from the ring's first pixel), and the start moves on by
// ringWidth per row.
// Seconds of the monotonic clock (a clock that is never set back): the measure of the
// keep-alive and of the desktop's reopen queue.
int64_t MonotonicSeconds();
void ClearRingRect(uint16_t* ring, int ringWidth, int ringHeight, int start, int width, int height);

// The reversible form in which older builds wrote saved passwords to configuration files:
// printable codes turn among themselves, in place.
void ScrambleText(char* text);
void UnscrambleText(char* text);

// A pseudo-random number from 0 to n - 1 (0 when n is not positive).
int GetRandom(int n);
