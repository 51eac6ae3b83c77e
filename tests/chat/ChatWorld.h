// The world of the chat tests: a game connection whose sent bytes the test reads, the chat arts
// of the sample installation with the borders, grip and scroll-bar arts, solid unicode glyphs,
// the sample "chat" texts of the user's language, a 640 x 480 screen and the gump manager.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ByteOrder.h"
#include "app/ConfigOptions.h"
#include "app/multcli.h"
#include "chat/ChatGump.h"
#include "chat/ChatPackets.h"
#include "chat/ChatWindowGeometry.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/LanguageTranslationServer.h"
#include "net/Packet.h"
#include "net/PacketHandlers.h"
#include "platform/Headless.h"
#include "src/LanguageManager.h"
#include "support/GumpArtWriter.h"
#include "support/GumpFixture.h"
#include "support/LanguageFileWriter.h"
#include "support/ReviewPng.h"
#include "support/SampleChat.h"
#include "support/TempDir.h"
#include "support/WalkWorld.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

namespace chattest {

// The colours the tests give the chat colour options, each its own.
enum : int32_t {
    // No two options share a value, so a line drawn or stored with the wrong option cannot pass by
    // chance. All values fit the 15 bits of a 555 pixel.
    TEXT = 0x0001, NAME = 0x0002, MUTED_TEXT = 0x0003, MUTED_NAME = 0x0004, OPS_TEXT = 0x0005, OPS_NAME = 0x0006,
    SELF_TEXT = 0x0007, SELF_NAME = 0x0008, SYSTEM = 0x0009, MENU = 0x000A, INPUT_INK = 0x7FFF,
    TEXT_BACK = 0x0421, INPUT_BACK = 0x0842, USERS_BACK = 0x0C63, CONFERENCE_BACK = 0x1084, COMMAND_BACK = 0x14A5,
    DIALOG_BACK = 0x18C6,
};

inline kvtest::DataSetWriter chatArts() {
    kvtest::DataSetWriter data;
    kvtest::IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    kvtest::AddGumpArt(gumps, 2700, kvtest::GumpPicture(32, 6, 0x4210));
    kvtest::AddGumpArt(gumps, 2701, kvtest::GumpPicture(6, 32, 0x4211));
    kvtest::AddGumpArt(gumps, 2703, kvtest::GumpPicture(10, 10, 0x4212));
    // Art 254 is 32 high, the others 20, and each has its own colour: 250 gets 0x20FA, 256 gets
    // 0x2100.
    for (int art = 250; art <= 256; ++art)
        kvtest::AddGumpArt(gumps, art, kvtest::GumpPicture(15, art == 254 ? 32 : 20, uint16_t(0x2000 + art)));
    kvtest::AddSampleChatArt(data);
    return data;
}

// An ASSERT returns from this function alone. When writing fails the test is marked as failed, but
// the caller goes on.
inline void writeChatTexts(const std::string& hd, const std::vector<std::u16string>& strings) {
    kvtest::LanguageSectionContent s;
    s.name = "chat";
    s.charSize = 2;
    s.strings = strings;
    ASSERT_TRUE(kvtest::writeFile(hd + "/chat.enu", kvtest::writeLanguageSection(s)));
}

// Brings up the shared client state in its constructor and takes it down in its destructor. Much
// of that state is static, so two of these must not exist at once.
class ChatWorld {
public:
    ChatWorld() : world(kvtest::TileDataWriter{}, chatArts()) {
        writeChatTexts(world.hd(), kvtest::SampleChatStrings());
        // The glyph files have to exist before LoadUnicodeFont reads them. EXPECT is used because
        // an ASSERT cannot return from a constructor. A unit missing from this list has no glyph
        // written for it, so a test that draws other characters has to extend it.
        EXPECT_TRUE(kvtest::WriteSolidUnicodeFonts(
            world.hd(), u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 /:!?.,\"'{}$*_"));
        LoadUnicodeFont();
        LanguageManager::startup();
        LanguageTranslationServer::setUserLanguageCode("enu");
        // 555 pixels, the layout drawScreen's picture writer expects.
        GraphicManager::setUse565(false);
        GraphicManager::screenWidth = 640;
        GraphicManager::screenHeight = 480;
        GraphicManager::gameAreaX = GraphicManager::gameAreaY = 0;
        const std::pair<ColorOption, int32_t> colours[] = {
            {ColorOption::ChatColorText, TEXT},
            {ColorOption::ChatColorName, NAME},
            {ColorOption::ChatColorMutedText, MUTED_TEXT},
            {ColorOption::ChatColorMutedName, MUTED_NAME},
            {ColorOption::ChatColorOpsText, OPS_TEXT},
            {ColorOption::ChatColorOpsName, OPS_NAME},
            {ColorOption::ChatColorSelfText, SELF_TEXT},
            {ColorOption::ChatColorSelfName, SELF_NAME},
            {ColorOption::ChatColorSystemMessage, SYSTEM},
            {ColorOption::ChatColorMenuOption, MENU},
            {ColorOption::ChatColorInput, INPUT_INK},
            {ColorOption::ChatColorTextBackground, TEXT_BACK},
            {ColorOption::ChatColorInputBackground, INPUT_BACK},
            {ColorOption::ChatColorUserListBackground, USERS_BACK},
            {ColorOption::ChatColorConferenceMenuBackground, CONFERENCE_BACK},
            {ColorOption::ChatColorCommandMenuBackground, COMMAND_BACK},
            {ColorOption::ChatColorDialogBackground, DIALOG_BACK},
        };
        for (const auto& [option, value] : colours) Option(option) = value;
        Option(BoolOption::TranslationServerAutomatic) = 0;
        Option(BoolOption::TranslationServer) = 0;
        // The window geometry outlives a window, so it is reset here and again at the end;
        // otherwise one test's placement would reach the next.
        ChatWindowGeometry::Reset();
        InGame = 1;
        // With the clock held at 0, successive clicks fall within the double-click time unless a
        // test moves the clock.
        kvp::headless::setTick(0);
        kvp::headless::setDoubleClickTime(500);
        MouseManager::startup();
        CGumpManager::startup();
        CGumpManager::RecreateDC();
        // Setup may have sent something; it is dropped so that tests see their own packets alone.
        world.TakeSent();
    }
    // This body runs before the world member is destroyed, so the gumps, mouse, fonts and
    // languages shut down while the sample installation still exists.
    ~ChatWorld() {
        CGumpManager::shutdown();
        MouseManager::shutdown();
        UnloadUnicodeFonts();
        LanguageManager::shutdown();
        ChatWindowGeometry::Reset();
        InGame = 0;
    }

    // The chat texts replaced by these (and read again).
    void replaceTexts(const std::vector<std::u16string>& strings) {
        // Written to the same file the constructor made; the language manager then has to load the
        // section again, or the old strings would stay in use.
        writeChatTexts(world.hd(), strings);
        LanguageManager::loadSection("chat", LanguageManager::getUserLanguageCode(), "chat", true);
    }

    // The commands of the 0xB3 packets sent since the last call; any other packet as "#<id>".
    std::vector<std::u16string> sentCommands() {
        const std::vector<uint8_t> bytes = world.TakeSent();
        std::vector<std::u16string> out;
        size_t at = 0;
        while (at < bytes.size()) {
            const uint8_t id = bytes[at];
            // A 0xB5 packet has no length field and is stepped over by its constant 64 bytes.
            if (id == 0xB5) {
                out.push_back(u"#B5");
                at += 64;
                continue;
            }
            // Without a known layout the next packet's start cannot be found, so an unfamiliar id
            // ends the walk with "#?".
            if (id != 0xB3 || at + 3 > bytes.size()) {
                out.push_back(u"#?");
                break;
            }
            const size_t length = ByteOrder::readBE16(bytes.data() + at + 1);
            std::u16string command;
            // The command starts after the id, two length bytes and four language bytes, and stops
            // before the closing 0 unit. With a length of 15, units are read at 7, 9 and 11.
            for (size_t i = at + 7; i + 1 < at + length - 2; i += 2)
                command += char16_t(ByteOrder::readBE16(bytes.data() + i));
            out.push_back(command);
            at += length;
        }
        return out;
    }

    kvtest::WalkWorld world;
};

// Four bytes of the language are copied, the letters and the string's own 0, so it must have at
// least three letters. An empty string still adds its 0 unit, so there are always two strings to
// read.
inline std::vector<uint8_t> chatMessage(uint16_t number, const std::u16string& first, const std::u16string& second,
                                        const char* language = "enu") {
    std::vector<uint8_t> p = {0xB2, 0, 0, uint8_t(number >> 8), uint8_t(number)};
    for (int i = 0; i < 4; ++i) p.push_back(uint8_t(language[i]));
    for (const std::u16string* s : {&first, &second}) {
        for (char16_t c : *s) {
            p.push_back(uint8_t(c >> 8));
            p.push_back(uint8_t(c));
        }
        p.push_back(0);
        p.push_back(0);
    }
    // The length is filled in last, big-endian, when the size is known.
    p[1] = uint8_t(p.size() >> 8);
    p[2] = uint8_t(p.size());
    return p;
}

// The same scheme for 0xB3, but the language comes before the kind: the kind is at bytes 7 and 8
// and the text starts at 9.
inline std::vector<uint8_t> chatText(uint16_t kind, const std::u16string& text) {
    std::vector<uint8_t> p = {0xB3, 0, 0, 'e', 'n', 'u', 0, uint8_t(kind >> 8), uint8_t(kind)};
    for (char16_t c : text) {
        p.push_back(uint8_t(c >> 8));
        p.push_back(uint8_t(c));
    }
    p.push_back(0);
    p.push_back(0);
    p[1] = uint8_t(p.size() >> 8);
    p[2] = uint8_t(p.size());
    return p;
}

// The bytes go to the handler exactly as given, so tests can also pass cut or inconsistent
// packets.
inline void feed(void (*handler)(PacketView&), const std::vector<uint8_t>& bytes) {
    PacketView view(bytes.data(), bytes.size());
    GumpCodeScope scope;
    handler(view);
}

inline void message(uint16_t number, const std::u16string& first = u"", const std::u16string& second = u"") {
    feed(HandleChatMessage, chatMessage(number, first, second));
}

// A press and release on the middle of a button, as the mouse gives them.
inline void press(CGump* button) {
    GumpCodeScope scope;
    // The press may already remove the button; the reference then tests false and the release is
    // left out.
    const GumpRef ref(button);
    button->HandleLButtonDown(button->width / 2, button->height / 2);
    if (ref) button->HandleLButtonUp(button->width / 2, button->height / 2);
}

// Null for a missing box as well as for an empty one. The pointer leads into the box's list, so
// fetch it again after feeding a message.
inline const ChatTextBox::Line* lastLine(const ChatTextBox* box) {
    return box && !box->lines().empty() ? &box->lines().back() : nullptr;
}

// Unlike lastLine, this needs a box that is not null.
inline std::vector<std::u16string> texts(const ChatTextBox* box) {
    std::vector<std::u16string> out;
    for (const ChatTextBox::Line& l : box->lines()) out.push_back(l.text);
    return out;
}

// The screen as the gumps draw it, saved as a PNG for review.
inline Bitmap16 drawScreen(const char* png) {
    uint16_t* screen = BackBuffer::pixels();
    // Clears the screen first, so pixels no gump covers are 0.
    std::fill(screen, screen + BackBuffer::size(), uint16_t(0));
    CGumpManager::DrawAllGumps(KVRect{0, 0, 640, 480}, 0);
    if (png) kvtest::writeReviewPng555(png, screen, 640, 480, 640);
    // Copied before the second DrawAllGumps call, so that call cannot alter the returned picture.
    Bitmap16 shown(640, 480);
    std::copy(screen, screen + 640 * 480, shown.pixels.begin());
    CGumpManager::DrawAllGumps(KVRect{}, 1);
    return shown;
}

// Widens byte by byte, so it is meant for ASCII text.
inline std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace chattest
