#include "app/multcli.h"

char CApp::name[CApp::NAME_SIZE] = "KV Player";
char CApp::accountName[CApp::NAME_SIZE] = "";
char CApp::accountLastName[CApp::NAME_SIZE] = "";
char CApp::accountPassword[CApp::NAME_SIZE] = "";
int CApp::characterSlot = 0;
uint16_t CApp::speechHue = 995;
uint16_t CApp::emoteHue = 995;
uint16_t CApp::speechHues[CApp::CHARACTER_SLOTS] = {690, 690, 690, 690, 690};
uint16_t CApp::emoteHues[CApp::CHARACTER_SLOTS] = {549, 549, 549, 549, 549};
int32_t CApp::partyHue = 368;

namespace {

constexpr int SCRAMBLE_STEP = 17;

}  // namespace

void ScrambleText(char* text) {
    if (!text) return;
    for (; *text; ++text) {
        const int c = static_cast<unsigned char>(*text);
        if (c < 32 || c > 127) continue;
        int s = c + SCRAMBLE_STEP;
        if (s >= 128) s -= 95;
        *text = static_cast<char>(s);
    }
}

void UnscrambleText(char* text) {
    if (!text) return;
    for (; *text; ++text) {
        const int c = static_cast<unsigned char>(*text);
        if (c < 32 || c > 127) continue;
        int s = c - SCRAMBLE_STEP;
        if (s < 32) s += 95;
        *text = static_cast<char>(s);
    }
}

namespace {

unsigned long g_randomState = 1;

}  // namespace

int GetRandom(int n) {
    if (n <= 0) return 0;
    g_randomState = g_randomState * 1103515245UL + 12345UL;
    const int value = static_cast<int>((g_randomState / 65536UL) % 32768UL);
    return value % n;
}
