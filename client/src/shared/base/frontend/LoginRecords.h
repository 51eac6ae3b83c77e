// The login records of the front end: the server lists the login server sent. Not built yet:
// resetting and freeing them note their calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The login session: the least of it that the connections read.
struct LoginSessionRecord {
    // A login conversation is under way (set when a login server is dialled).
    bool LoginPending = false;
    // The player has entered the world (the login-complete handler).
    bool InWorld = false;
    // The front end, not the world, is shown (set again when a relay fails).
    bool AtFrontEnd = true;
    // The window title carries the shard name (set by a successful relay).
    bool ShowShardInTitle = false;
    // The byte sent as the last field of the next account login.
    uint8_t NextLoginKey = 0;
};
extern LoginSessionRecord LoginSession;

void ResetLoginRecords();
void FreeLoginRecordServerLists();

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
