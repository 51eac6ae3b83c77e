// The application object: process-wide state of the running client and its plain operations.
#pragma once

#include <cstdint>

class CApp {
public:
    static constexpr int NAME_SIZE = 32;
    static constexpr int CHARACTER_SLOTS = 5;

    // The chosen character's name; the per-character folder uses it.
    static char name[NAME_SIZE];
    static char accountName[NAME_SIZE];
    static char accountLastName[NAME_SIZE];
    // Held in memory only; saved copies live in the secret store.
    static char accountPassword[NAME_SIZE];
    // The chosen character of the account, 0 to 4.
    static int characterSlot;

    static uint16_t speechHue;
    static uint16_t emoteHue;
    static uint16_t speechHues[CHARACTER_SLOTS];
    static uint16_t emoteHues[CHARACTER_SLOTS];
    // The hue of party messages in use.
    static int32_t partyHue;

    // Reads a configuration file and applies every directive: with main set the character's
    // "kv.cfg" when it opens, else the installation's (name is then ignored); otherwise the
    // named file (the login server list).
    static void readConfig(const char* name, bool main);
    // Writes the speech and emote hues of every slot to "chardata.mul".
    static void SaveCharData();
};

// The reversible form in which older builds wrote saved passwords to configuration files:
// printable codes turn among themselves, in place.
void ScrambleText(char* text);
void UnscrambleText(char* text);

// A pseudo-random number from 0 to n - 1 (0 when n is not positive).
int GetRandom(int n);
