/*
 * Builds the chat's text table and its window pictures in code. The table is addressed by fixed
 * numbers, so an entry's position is its meaning, and WriteSampleChat stores it whole as one
 * language section. The pictures are drawn from rimmed rectangles and go into the gump pair only
 * under numbers still free, so a part that ran earlier keeps its art.
 */
#include "support/SampleChat.h"

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/LanguageFileWriter.h"
#include "support/SampleCaptions.h"
#include "support/TempDir.h"

namespace kvtest {

std::vector<std::u16string> SampleChatStrings() {
    // Entries not set below, such as 8, 13, 15 and 62 to 64, stay empty strings but still hold
    // their place; leaving them out would renumber what follows.
    std::vector<std::u16string> s(101);
    s[0] = u"New conference...";
    s[1] = u"Conferences";
    s[2] = u"Commands";
    // The command menu's rows.
    s[3] = u"Send a private message";
    s[4] = u"Ignore a player";
    s[5] = u"Stop ignoring a player";
    s[6] = u"Show my character name";
    s[7] = u"Refuse private messages";
    s[9] = u"List the conferences";
    s[10] = u"Who is here";
    s[11] = u"Give a player a voice";
    s[12] = u"Take a player's voice";
    s[14] = u"Chat help";
    s[16] = u"Choose the name you chat under.";
    s[17] = u"Name:";
    s[18] = u"Start a new conference.";
    s[19] = u"Name:";
    s[20] = u"Password:";
    // The system texts of messages 1 to 36, 40 and 41.
    const char16_t* system[] = {
        u"You are already in the conference %1.",
        u"%1 has been banned from the conference.",
        u"%1 has left the conference.",
        u"%1 is not in the conference.",
        u"The conference %1 is full.",
        u"You have been kicked from %1.",
        u"%1 has been given a voice.",
        u"%1 no longer has a voice.",
        u"The password of %1 is wrong.",
        u"%1 is ignoring you.",
        u"You are ignoring %1.",
        u"You no longer ignore %1.",
        u"%1 is not online.",
        u"%1 is now a moderator.",
        u"%1 is no longer a moderator.",
        u"You have no voice in %1.",
        u"The conference %1 already exists.",
        u"%1 does not allow private messages.",
        u"%1 allows private messages.",
        u"You now refuse private messages.",
        u"You now take private messages.",
        u"Your character name is shown as %1.",
        u"Your character name is hidden.",
        u"%1 shows the character name %2.",
        u"%1 hides the character name.",
        u"The conference %1 has no password now.",
        u"The conference %1 needs a password now.",
        u"%1 has joined the conference.",
        u"You are now known as %1.",
        u"The name %1 is taken.",
        u"%1 is away: %2",
        u"%1 is back.",
        u"You cannot do that in %1.",
        u"You are not a moderator of %1.",
        u"The conference %1 is now private.",
        u"The conference %1 is now public.",
    };
    // Message n has its text at 20 + n: message 5 (a full conference) is at 25 and message 36 at
    // 56. Messages 40 and 41 follow the same rule at 60 and 61. The count 36 must match the array
    // above.
    for (int i = 0; i < 36; ++i) s[size_t(21 + i)] = system[i];
    // Entries 57 to 59 lie between the system texts and are the formats of user lines: speech,
    // emote and whisper.
    s[57] = u"%1: %2";
    s[58] = u"* %1 %2";
    s[59] = u"%1 whispers: %2";
    s[60] = u"Conference %1: %2";
    s[61] = u"%1 invites you to %2.";
    // The command keywords, each with one trailing character: a blank where an argument follows,
    // "$" where the command goes at once.
    const char16_t* keywords[] = {
        u"/join ",   u"/create ", u"/password ", u"/msg ",   u"/emote ",   u"/whois ", u"/ignore ", u"/list$",
        u"/who$",    u"/kick ",   u"/voice ",    u"/mute ",  u"/op ",      u"/deop ",  u"/topic ",  u"/private$",
        u"/public$", u"/away ",   u"/show$",     u"/unignore ", u"/help$", u"/back$",  u"/nick ",   u"/allow ",
        u"/quit$",   u"/reset$",  u"/spare$",    u"/exit$",  u"/bye$",
    };
    // Keywords fill 65 to 93, so "/join " is at 65 and "/list$", the eighth, at 72. Inserting one
    // in the middle moves those after it, and a thirtieth would run into the welcome text at 94.
    for (int i = 0; i < 29; ++i) s[size_t(65 + i)] = keywords[i];
    s[94] = u"Welcome to the Kestravel chat.";
    s[95] = u"You are now in %1.";
    // The argument prompts of the command rows that need one.
    s[96] = u"Send a message to whom?";
    // The prompts keep the order of their menu rows: 96 to 98 serve rows 3 to 5, and 99 and 100
    // serve rows 11 and 12.
    s[97] = u"Ignore whom?";
    s[98] = u"Stop ignoring whom?";
    s[99] = u"Give a voice to whom?";
    s[100] = u"Take the voice of whom?";
    return s;
}

bool WriteSampleChat(const std::string& folder) {
    LanguageSectionContent content;
    content.name = "chat";
    // Two bytes a character, the size of the char16_t units in the table.
    content.charSize = 2;
    content.strings = SampleChatStrings();
    return writeFile(folder + "/chat.enu", writeLanguageSection(content));
}

namespace {

GumpPicture rimmed(int w, int h, uint16_t face, uint16_t rim) {
    GumpPicture p(w, h, face);
    for (int x = 0; x < w; ++x) p.at(x, 0) = p.at(x, h - 1) = rim;
    for (int y = 0; y < h; ++y) p.at(0, y) = p.at(w - 1, y) = rim;
    return p;
}

// A 16 x 16 button face with a cross (close) or a bar (minimise); the pressed form is darker.
GumpPicture mark(bool cross, bool pressed) {
    // Only the cross uses this face; pressing halves its red from 22 to 11. The bar has its own
    // two greys, chosen in the next statement.
    const uint16_t face = pressed ? 0x2C00 : SAMPLE_CHAT_CLOSE_FACE;
    GumpPicture p = rimmed(16, 16, cross ? face : uint16_t(pressed ? 0x1084 : 0x318C), 0x0842);
    for (int i = 4; i < 12; ++i) {
        if (cross) {
            // Both diagonals run over columns 4 to 11, since 15 - i mirrors i within the 16
            // pixels.
            p.at(i, i) = p.at(15 - i, i) = 0x7FFF;
        } else {
            p.at(i, 11) = p.at(i, 12) = 0x7FFF;
        }
    }
    return p;
}

void add(IndexedFileWriter& gumps, int art, const GumpPicture& p) {
    // The first part to add an art wins, so the order in which the parts run decides which picture
    // is kept.
    if (!gumps.has(art)) AddGumpArt(gumps, art, p);
}

}  // namespace

void AddSampleChatArt(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    // The minimised look: a small framed tab with a speech bubble; the alert: a red corner.
    GumpPicture minimised = rimmed(SAMPLE_CHAT_MINIMISED_WIDTH, SAMPLE_CHAT_MINIMISED_HEIGHT,
                                   SAMPLE_CHAT_MINIMISED_FACE, 0x6318);
    for (int y = 8; y < 20; ++y)
        for (int x = 16; x < 44; ++x) minimised.at(x, y) = 0x7FFF;
    // The bubble's tail: a diagonal from (20, 20) to (23, 23), starting just under the bubble's
    // last row, 19.
    for (int i = 0; i < 4; ++i) minimised.at(20 + i, 20 + i) = 0x7FFF;
    add(gumps, 2642, minimised);
    GumpPicture alert(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12 - y; ++x) alert.at(x, y) = SAMPLE_CHAT_ALERT;
    // Row 0 of the mark is 12 pixels wide and row 11 a single pixel, which makes a triangle with
    // its right angle at the top left.
    add(gumps, 2643, alert);
    add(gumps, 2708, mark(true, false));
    add(gumps, 2709, mark(true, true));
    add(gumps, 2710, mark(false, false));
    add(gumps, 2711, mark(false, true));
    // The dialog's OK button and its pressed form.
    for (int pressed = 0; pressed < 2; ++pressed) {
        GumpPicture ok = rimmed(30, 16, pressed ? uint16_t(0x0160) : SAMPLE_CHAT_OK_FACE, 0x0842);
        // The loop value serves as the shift too: 0 centres the caption and 1 moves it a pixel
        // right and down. Its ink is picked from the face before anything is drawn on it.
        DrawCaption(ok, u"OK", CaptionInk(ok.at(15, 8)), pressed, pressed, 1);
        add(gumps, 2714 + pressed, ok);
    }
}

}  // namespace kvtest
