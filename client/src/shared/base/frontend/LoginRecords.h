// The login records of the front end: one instance of each for the whole run, carrying a login
// from the account panel to the entry into the world. The session (account, character, shard
// and flags), the shard list and the character list of the login server, and the choices of
// the new-character screen. Texts are 8-bit in the system code page, cut to their capacity on
// copy; the lists are rebuilt whole by each packet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Copies a text into a fixed array, cut to its capacity.
template <size_t N>
void CopyLoginText(char (&target)[N], const char* value) {
    size_t n = 0;
    if (value)
        while (n + 1 < N && value[n]) ++n;
    for (size_t i = 0; i < n; ++i) target[i] = value[i];
    for (size_t i = n; i < N; ++i) target[i] = '\0';
}

// A zero-terminated text of at most N - 1 characters; a longer one is cut on copy.
template <size_t N>
struct FixedText {
    char text[N] = {};
    FixedText() = default;
    FixedText(const char* value) { assign(value); }  // NOLINT: a text stands where a char array stood
    void assign(const char* value) { CopyLoginText(text, value); }
    FixedText& operator=(const char* value) {
        assign(value);
        return *this;
    }
    const char* c_str() const { return text; }
    bool empty() const { return text[0] == '\0'; }
    static constexpr size_t capacity() { return N - 1; }
};

struct LoginSessionRecord {
    static constexpr int SLOTS = 5;
    // The account password typed on the panel (or the saved one); at most 30 characters are sent.
    char AccountPassword[32] = {};
    char AccountName[32] = {};
    // Shown after the account name in the window title.
    char AccountLastName[60] = {};
    // The slot key (0 to 4) of the character being played or created.
    int32_t SelectedSlot = 0;
    // The byte sent as the last field of the next account login.
    uint8_t NextLoginKey = 0;
    char PlayerName[32] = "KV Player";
    FixedText<32> CharacterPassword;
    // The chosen shard: at most 15 characters.
    char ShardName[16] = {};
    // The window title carries the shard name behind the account names.
    bool ShowShardInTitle = false;
    // A login conversation is under way (set when a login server is dialled).
    bool LoginPending = false;
    // The front end, not the world, is shown.
    bool AtFrontEnd = true;
    // The player has entered the world.
    bool InWorld = false;
    // Game logins and character creations so far ("ClientLogin").
    int32_t ClientLoginCounter = 0;
    uint16_t SpeechHue = 995;
    uint16_t EmoteHue = 995;
};
extern LoginSessionRecord LoginSession;

// One entry of the login server's shard list. A nameless entry has an empty name and zeros.
struct ServerListEntry {
    // The name cut to 15 characters.
    FixedText<16> Name;
    // The index as the server numbers it: the select-server request sends this.
    uint16_t Index = 0;
    int8_t TimeZone = 0;
    uint8_t PercentFull = 0;
    // Hours between the entry's zone and the local one, round the 24-hour circle.
    uint8_t ZoneDistance = 0;
    // The summed round trips of the ping; 0 until pinged.
    uint16_t PingTime = 0;
    uint32_t Address = 0;
};
struct ServerListRecord {
    // The entries in packet order; at most 255.
    std::vector<ServerListEntry> Entries;
    int32_t Count() const { return int32_t(Entries.size()); }
};
extern ServerListRecord ServerListInfo;


// The choices of the new-character screen that the create-character packet carries.
struct NewCharacterInfo {
    uint8_t Female = 0;
    uint8_t Strength = 0;
    uint8_t Dexterity = 0;
    uint8_t Intelligence = 0;
    uint8_t Skill1 = 0;
    uint8_t Skill1Value = 0;
    uint8_t Skill2 = 0;
    uint8_t Skill2Value = 0;
    uint8_t Skill3 = 0;
    uint8_t Skill3Value = 0;
    uint16_t SkinHue = 0;
    uint16_t HairStyle = 0;
    uint16_t HairHue = 0;
    uint16_t FacialHairStyle = 0;
    uint16_t FacialHairHue = 0;
    int32_t ShardIndex = 0;
    uint8_t StartCity = 0;
    uint32_t SelectedSlot = 0;
    uint16_t PantsHue = 0;
    uint16_t ShirtHue = 0;
};
// ---- The character list: the account's five slots and the starting cities, as the game
// server's character list (or the login server's combined list) sent them. ----
struct CharacterListRecord {
    static constexpr int SLOTS = 5;
    // 29 characters and the terminator.
    static constexpr int NAME_SIZE = 30;
    uint8_t CharacterCount = 0;
    char CharacterNames[SLOTS][NAME_SIZE] = {};
    char CharacterPasswords[SLOTS][NAME_SIZE] = {};
    // The starting cities: "city: building" and the city number of each.
    int CityCount = 0;
    std::vector<std::string> CityTexts;
    std::vector<int> CityIndexes;
};
extern CharacterListRecord CharacterListInfo;

extern NewCharacterInfo NewCharacter;

// Every record back to its start values (the application's start-up, before the configuration
// is read).
void ResetLoginRecords();
// Frees the lists (the application's shutdown).
void FreeLoginRecordServerLists();
// A return to the main menu: the title and the pending login are over; lists and names stay.
void ClearLoginForMainMenu();
