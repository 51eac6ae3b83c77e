// Speech on the wire: the four speech packets routed by type over objects, as labels and as
// system lines; hostile packets; and the unicode speech packet in its three forms with the
// keyword matcher, and the answers to a server prompt.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/ConfigOptions.h"
#include "app/multcli.h"
#include "gumps/InputWindow.h"
#include "gumps/Journal.h"
#include "gumps/TextManager.h"
#include "net/ClientSock.h"
#include "net/LanguageTranslationServer.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "net/SpeechPackets.h"
#include "src/LanguageManager.h"
#include "support/EnvScope.h"
#include "support/FakeTranslationHelper.h"
#include "support/LanguageFileWriter.h"
#include "support/ObjectWorld.h"
#include "support/StoreCheck.h"
#include "support/ShardCodec.h"
#include "support/TileDataWriter.h"
#include "windows/BarkGump.h"
#include "world/CObj.h"
#include "world/objects.h"

namespace {

using shard::Bytes;
using shard::PacketWriter;

constexpr uint32_t SPEAKER = 0x00001234;
constexpr uint32_t BOXED = 0x40000002;
constexpr uint32_t IGNORED = 0x00000999;
constexpr uint32_t UNKNOWN = 0x00004444;
constexpr uint32_t NONE = 0xFFFFFFFF;
constexpr int PLAIN = 100;
constexpr int BOX = 200;

kvtest::TileDataWriter tiles() {
    kvtest::TileDataWriter w;
    kvtest::ItemTile t;
    t.name = "pebble";
    w.setItem(PLAIN, t);
    t.flags = 0x200000;
    t.name = "box";
    w.setItem(BOX, t);
    return w;
}

// The server's packets, written from their field lists.
Bytes speech8(uint32_t serial, uint8_t type, const std::string& name, const std::string& text) {
    // 44 bytes come before the text. The extra byte asked of the last ascii() is the terminator,
    // and 0x3B2 is the hue that expectShown() looks for.
    return PacketWriter(0x1C).u32(serial).u16(0x190).u8(type).u16(0x3B2).u16(3).ascii(name, 30)
        .ascii(text, text.size() + 1).finish();
}
Bytes speech16(uint32_t serial, uint8_t type, const std::string& name, const std::u16string& text) {
    // The language field makes the fixed part 48 bytes, a number the cut packets below depend on.
    // The text is high byte first and ends with a zero unit.
    return PacketWriter(0xAE).u32(serial).u16(0x190).u8(type).u16(0x3B2).u16(3).ascii("deu", 4).ascii(name, 30)
        .utf16be(text).u16(0).finish();
}
Bytes localized(uint32_t serial, uint32_t number, const std::u16string& arguments) {
    PacketWriter w(0xC1);
    w.u32(serial).u16(0x190).u8(0).u16(0x3B2).u16(3).u32(number).ascii("Guard", 30);
    // The arguments of 0xC1 travel low byte first, unlike those of 0xCC below, so they are written
    // by hand instead of with utf16be().
    for (char16_t u : arguments) w.u8(uint8_t(u)).u8(uint8_t(u >> 8));
    return w.u16(0).finish();
}
Bytes affixed(uint32_t serial, uint32_t number, uint8_t flags, const std::string& affix,
              const std::u16string& arguments) {
    return PacketWriter(0xCC).u32(serial).u16(0x190).u8(0).u16(0x3B2).u16(3).u32(number).u8(flags)
        .ascii("Guard", 30).ascii(affix, 1024).utf16be(arguments).u16(0).finish();
}

std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Where a packet's text ended up.
enum class Shown { Over, Label, Replaced, Persistent, System, UnicodeSystem, Nothing };

// A small world for one test: a speaker, an ignored object and an item in a box with an open
// window. A test passes packets to handle() and then calls expectShown(), which checks where the
// text went and clears it for the next round; outgoing packets are collected with sent(). Much of
// the state is global to CApp and the managers, so SetUp gives it known values and TearDown takes
// it down again.
class SpeechPacketsTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.set("LC_ALL", "C");
        world = std::make_unique<kvtest::ObjectWorld>(tiles(), kvtest::DataSetWriter{});
        kvtest::LanguageSectionContent cliloc;
        cliloc.name = "cliloc-1";
        // The messages the tests ask for as 500000 and 500001; the ~1_WHAT~ mark is replaced by
        // the first argument.
        cliloc.strings = {u"You see ~1_WHAT~.", u"Plain"};
        ASSERT_TRUE(kvtest::writeFile(world->hd() + "/cliloc-1.enu", kvtest::writeLanguageSection(cliloc)));
        LanguageManager::startup();
        LanguageTranslationServer::setUserLanguageCode("enu");

        speaker = NewDynamicObj(SPEAKER, PLAIN, 0);
        ignored = NewDynamicObj(IGNORED, PLAIN, 0);
        box = new CContainerObj(0x40000001, BOX, 0, true);
        // The box's window is open: a label of an item in it shows there.
        boxWindow = new CGump(40, 40, nullptr, nullptr, 0, 100, 80);
        boxWindow->Attach(nullptr);
        box->containerWindow = boxWindow->id();
        boxed = NewDynamicObj(BOXED, PLAIN, 0);
        ASSERT_TRUE(boxed->PutInContainer(box, PackXY(10, 10), 0));
        // The packets from this serial carry the name "Pest", not "Ignored", so the tests need the
        // match to go by serial.
        CApp::ignoreList = {{"Ignored", IGNORED}};
        CApp::obsceneWords.clear();
        PacketManager::deathScreenShown = false;
        clearShown();
        // Not connected to anything: what is sent stays in its sendBuffer, where sent() picks it
        // up.
        CApp::gameConnection = new CClientSock;
        CApp::speechKeywords.clear();
        CApp::speechHue = 0x0481;
        CApp::speechFont = 3;
        CApp::emoteHue = 0x0022;
        CApp::emoteFont = 1;
    }
    void TearDown() override {
        // Whatever the handlers did, the object store agrees with itself (StoreCheck.h).
        EXPECT_EQ(kvtest::StoreFault(), "");
        // Reaches into the objects, so it has to run before the world is taken down.
        clearShown();
        delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        delete CApp::inputWindow;
        CApp::inputWindow = nullptr;
        CApp::ignoreList.clear();
        CApp::obsceneWords.clear();
        CApp::speechKeywords.clear();
        PacketManager::deathScreenShown = false;
        LanguageManager::shutdown();
        delete boxWindow;
        world.reset();
    }

    void clearShown() {
        // Deleting a text must unlink it from its object, or this loop would not end. The null
        // check is for a test that has released the speaker.
        for (CItemObj* o : {speaker, ignored, boxed})
            if (o)
                while (o->overheadTexts) delete o->overheadTexts;
        ClearSystemBarkLines();
        ReleaseSystemBarks();
    }
    // Calls the handler by the id in the first byte; another id does nothing, and the packet must
    // not be empty.
    static void handle(const Bytes& bytes) {
        PacketView view(bytes.data(), bytes.size());
        switch (bytes[0]) {
        case 0x1C: PacketManager::HandleSpeech(view); break;
        case 0xAE: PacketManager::HandleUnicodeSpeech(view); break;
        case 0xC1: PacketManager::HandleLocalizedMessage(view); break;
        case 0xCC: PacketManager::HandleLocalizedMessageAffix(view); break;
        }
    }
    // Checks that exactly one text was shown, where and as what, and forgets it.
    void expectShown(Shown where, CObj* obj, const std::string& text) {
        int overhead = 0;
        // Counts over all three objects, so a text over the wrong one is noticed. There is no null
        // check here: expectShown() can't be used after the speaker is released.
        for (CItemObj* o : {speaker, ignored, boxed}) overhead += o->OverheadTextCount();
        const size_t lines = SystemBarkLines().size(), barks = systemBarks();
        switch (where) {
        case Shown::Nothing:
            EXPECT_EQ(overhead + lines + barks, 0u);
            break;
        case Shown::System:
            EXPECT_EQ(overhead + barks, 0u);
            ASSERT_EQ(lines, 1u);
            EXPECT_EQ(SystemBarkLines()[0].text, text);
            EXPECT_EQ(SystemBarkLines()[0].hue, 0x3B2);
            break;
        case Shown::UnicodeSystem:
            EXPECT_EQ(overhead + lines, 0u);
            ASSERT_EQ(barks, 1u);
            EXPECT_EQ(narrow(static_cast<const CUnicodeBarkGump*>(SystemBarks())->unicodeText()), text);
            ASSERT_NE(TextManager::Newest(), nullptr);
            EXPECT_EQ(narrow(TextManager::Newest()->unicodeText), text) << "a system line is plain";
            break;
        default: {
            EXPECT_EQ(lines + barks, 0u);
            // The four places over an object share these checks, and obj must not be null for
            // them.
            ASSERT_NE(obj->overheadTexts, nullptr);
            const CBarkGump* b = obj->overheadTexts;
            EXPECT_EQ(b->text(), text);
            EXPECT_EQ(b->hue(), 0x3B2);
            EXPECT_EQ(b->shownIn(), where == Shown::Label ? boxWindow->id() : 0u);
            EXPECT_EQ(b->persistent(), where == Shown::Persistent);
            // A replacing text must be the sole one left. Otherwise this object's count must equal
            // the sum over the three, which means that the others have none.
            EXPECT_EQ(obj->OverheadTextCount(), where == Shown::Replaced ? 1 : overhead);
            // The bark entered the journal as the handler's line kind formed it; the next
            // bark is plain again.
            const JournalEntry* line = TextManager::Newest();
            ASSERT_NE(line, nullptr);
            // The prefix is fixed to "Guard: ", so a case shown over an object, labels aside, has
            // to name its speaker Guard.
            EXPECT_EQ(line->unicode ? narrow(line->unicodeText) : line->text,
                      (where == Shown::Label ? "You see: " : "Guard: ") + text);
            EXPECT_EQ(BarkPrefixMode(), 1);
            EXPECT_EQ(BarkSpeakerName(), "");
        }
        }
        clearShown();
    }

    // The 0xAD packets queued on the main connection since the last call.
    static std::vector<Bytes> sent() {
        std::vector<uint8_t>& b = CApp::gameConnection->sendBuffer;
        std::vector<Bytes> out;
        size_t at = 0;
        // Works for the 0xC2 and 0x9A replies as well, as they carry their length in the same two
        // bytes.
        while (at + 3 <= b.size()) {
            const size_t len = size_t(b[at + 1]) << 8 | b[at + 2];
            // A length under 3 would not get past its own header, and 0 would loop for ever; one
            // beyond the buffer would read outside it. Either ends the scan, and clear() drops
            // what is left.
            if (len < 3 || at + len > b.size()) break;
            out.emplace_back(b.begin() + long(at), b.begin() + long(at + len));
            at += len;
        }
        b.clear();
        return out;
    }

    kvtest::EnvScope env;
    // The system barks standing now.
    static size_t systemBarks() {
        size_t n = 0;
        for (const CBarkGump* b = SystemBarks(); b; b = b->older()) ++n;
        return n;
    }
    std::unique_ptr<kvtest::ObjectWorld> world;
    CGump* boxWindow = nullptr;
    CItemObj* speaker = nullptr;
    CItemObj* ignored = nullptr;
    CItemObj* boxed = nullptr;
    CContainerObj* box = nullptr;
};

TEST_F(SpeechPacketsTest, EachPacketAndTypeIsShownWhereItsTableSays) {
    struct Case {
        const char* name;
        Bytes packet;
        Shown where;
        uint32_t on;  // the object it shows over
        std::string text;
    };
    // The two widths don't treat a type alike: 1 and 10 show in 8-bit form but not in 16-bit.
    // Speech or a label whose object can't be found falls back to a system line without the
    // speaker's name, while 8-bit type 1 puts the name, or "[System]" when it is empty, in front.
    // Ignoring a speaker drops type 0 but lets the 8-bit type 1 line through.
    const Case cases[] = {
        {"8-bit speech over the speaker", speech8(SPEAKER, 0, "Guard", "Halt!"), Shown::Over, SPEAKER, "Halt!"},
        {"8-bit type 1 from no object", speech8(NONE, 1, "", "Restart soon"), Shown::System, 0,
         "[System]: Restart soon"},
        {"8-bit type 1 from a named object", speech8(SPEAKER, 1, "Guard", "Halt!"), Shown::System, 0, "Guard: Halt!"},
        {"8-bit type 5", speech8(SPEAKER, 5, "Guard", "x"), Shown::Nothing, 0, ""},
        {"8-bit label inside a container", speech8(BOXED, 6, "Guard", "a pebble"), Shown::Label, BOXED, "a pebble"},
        {"8-bit label of no object", speech8(NONE, 6, "Guard", "a pebble"), Shown::System, 0, "a pebble"},
        {"8-bit type 7", speech8(SPEAKER, 7, "Guard", "Only this"), Shown::Replaced, SPEAKER, "Only this"},
        {"8-bit type 10", speech8(SPEAKER, 10, "Guard", "Stays"), Shown::Persistent, SPEAKER, "Stays"},
        {"8-bit type 11", speech8(SPEAKER, 11, "Guard", "x"), Shown::Nothing, 0, ""},
        {"8-bit from an unknown object", speech8(UNKNOWN, 0, "Ghost", "Boo"), Shown::System, 0, "Boo"},
        {"8-bit from an ignored speaker", speech8(IGNORED, 0, "Pest", "Spam"), Shown::Nothing, 0, ""},
        {"8-bit system line from an ignored speaker", speech8(IGNORED, 1, "Pest", "Hi"), Shown::System, 0, "Pest: Hi"},
        {"16-bit speech over the speaker", speech16(SPEAKER, 0, "Guard", u"Halt!"), Shown::Over, SPEAKER, "Halt!"},
        {"16-bit type 1", speech16(NONE, 1, "", u"Restart"), Shown::Nothing, 0, ""},
        {"16-bit label", speech16(BOXED, 6, "Guard", u"a pebble"), Shown::Label, BOXED, "a pebble"},
        {"16-bit type 7", speech16(SPEAKER, 7, "Guard", u"Only this"), Shown::Replaced, SPEAKER, "Only this"},
        {"16-bit type 10", speech16(SPEAKER, 10, "Guard", u"x"), Shown::Nothing, 0, ""},
        {"16-bit from an unknown object", speech16(UNKNOWN, 3, "Ghost", u"Boo"), Shown::UnicodeSystem, 0, "Boo"},
        {"16-bit from an ignored speaker", speech16(IGNORED, 0, "Pest", u"Spam"), Shown::Nothing, 0, ""},
        {"numbered message with an argument", localized(SPEAKER, 500000, u"a dragon"), Shown::Over, SPEAKER,
         "You see a dragon."},
        {"numbered message without arguments", localized(SPEAKER, 500001, u""), Shown::Over, SPEAKER, "Plain"},
        {"numbered message from no object", localized(NONE, 500001, u""), Shown::UnicodeSystem, 0, "Plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An older text, so that replacing and adding can be told apart.
        if (c.where == Shown::Replaced) speaker->AddOverheadText("older", 1, 1, 0, false);
        // Two texts stand over the speaker before the packet, so a count of 1 afterwards proves
        // that both went.
        if (c.where == Shown::Replaced) speaker->AddOverheadText("old", 1, 1, 0, false);
        handle(c.packet);
        CObj* on = c.on == SPEAKER ? speaker : c.on == BOXED ? boxed : nullptr;
        expectShown(c.where, on, c.text);
    }
}

TEST_F(SpeechPacketsTest, TheAffixFlagsChooseItsSideAndWhetherTheMessageIsASystemText) {
    struct Case {
        uint8_t flags;
        Shown where;
        const char* text;
    };
    // Bit 0 puts the affix in front and bit 1 turns the message into a system text, so 3 gives
    // "Sir You see a wolf." as a system line. 4 and 5 show the same as 0 and 1, while 6 and 0xFF
    // show nothing.
    const Case cases[] = {
        {0, Shown::Over, "You see a wolf.Sir "},          {1, Shown::Over, "Sir You see a wolf."},
        {2, Shown::UnicodeSystem, "You see a wolf.Sir "}, {3, Shown::UnicodeSystem, "Sir You see a wolf."},
        {4, Shown::Over, "You see a wolf.Sir "},          {5, Shown::Over, "Sir You see a wolf."},
        {6, Shown::Nothing, ""},                          {0xFF, Shown::Nothing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flags));
        handle(affixed(SPEAKER, 500000, c.flags, "Sir ", u"a wolf"));
        expectShown(c.where, speaker, c.text);
    }
}

TEST_F(SpeechPacketsTest, TheDeathScreenSilencesAllSpeechAndTheFilterReplacesObsceneWords) {
    PacketManager::deathScreenShown = true;
    for (const Bytes& p : {speech8(SPEAKER, 0, "Guard", "Halt!"), speech8(NONE, 1, "", "Restart"),
                           speech16(UNKNOWN, 0, "Ghost", u"Boo"), localized(SPEAKER, 500001, u"")}) {
        handle(p);
        expectShown(Shown::Nothing, nullptr, "");
    }
    PacketManager::deathScreenShown = false;

    CApp::obsceneWords = {u"bad"};
    Option(BoolOption::ObscenityFilter) = 1;
    handle(speech8(SPEAKER, 0, "Guard", "Badger"));
    // The match ignores case and also works inside a word: the first three letters of "Badger"
    // become three symbols, and "ger" stays.
    expectShown(Shown::Over, speaker, "$*#ger");
    handle(speech16(SPEAKER, 0, "Guard", u"a BAD day"));
    expectShown(Shown::Over, speaker, "a $#& day");
    Option(BoolOption::ObscenityFilter) = 0;
    handle(speech8(SPEAKER, 0, "Guard", "Badger"));
    expectShown(Shown::Over, speaker, "Badger");
}

// With automatic translation on and the helper linked, speech in another language goes to the
// helper and nothing shows; the answer comes over its speaker, found again by its serial.
TEST_F(SpeechPacketsTest, SpeechInAnotherLanguageIsShownTranslatedOverItsSpeaker) {
    namespace lts = LanguageTranslationServer;
    kvtest::FakeTranslationHelper helper;
    // The language start-up installed the link while it was off: it starts again, on.
    lts::uninstall();
    lts::setUserLanguageCode("enu");
    lts::enable();
    // The switch and the port have to be in place before install(), which makes the link from
    // them.
    lts::setPort(helper.port());
    lts::install();
    // The link makes progress when update() is called, so the test drives it here; 2000 rounds of
    // 1 ms bound the wait.
    for (int i = 0; i < 2000 && !lts::isConnected(); ++i) {
        lts::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(lts::isConnected());
    Option(BoolOption::TranslationServerAutomatic) = 1;
    handle(speech16(SPEAKER, 0, "Guard", u"Halt!"));
    expectShown(Shown::Nothing, nullptr, "");
    ASSERT_TRUE(helper.waitForRequests(1));
    const auto asked = helper.requests();
    EXPECT_EQ(asked[0].text, u"Halt!");
    // The answer carries the id of the request, which ties it to the waiting text.
    ASSERT_TRUE(helper.send(kvtest::FakeTranslationHelper::answer(asked[0].textId, u"Stop!")));
    for (int i = 0; i < 2000 && !speaker->overheadTexts; ++i) {
        lts::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(speaker->overheadTexts, nullptr);
    const auto* bark = dynamic_cast<const CUnicodeBarkGump*>(speaker->overheadTexts);
    ASSERT_NE(bark, nullptr);
    EXPECT_EQ(bark->unicodeText(), u"Stop!");
    EXPECT_EQ(bark->hue(), 53);
    clearShown();

    // The speaker gone before the answer: nothing shows, nothing breaks.
    handle(speech16(SPEAKER, 0, "Guard", u"Wache!"));
    ASSERT_TRUE(helper.waitForRequests(2));
    const uint32_t second = helper.requests()[1].textId;
    speaker->Release();
    speaker = nullptr;
    ASSERT_TRUE(helper.send(kvtest::FakeTranslationHelper::answer(second, u"Guards!")));
    // Nothing signals that an answer was dropped, so the loop gives it 100 rounds to arrive and be
    // handled before the check.
    for (int i = 0; i < 100; ++i) {
        lts::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(CObjectManager::FindObject(SPEAKER), nullptr);
    Option(BoolOption::TranslationServerAutomatic) = 0;
    lts::uninstall();
    lts::setPort(0);
}

TEST_F(SpeechPacketsTest, TextsStopAtThePacketsEndAndThePacketBehindStaysIntact) {
    // 8-bit text with no terminator before the end: the bytes up to the end.
    Bytes cut = speech8(SPEAKER, 0, "Guard", "Halt");
    cut.pop_back();
    cut[2] = uint8_t(cut.size());
    handle(cut);
    expectShown(Shown::Over, speaker, "Halt");

    // A 16-bit text that runs past its packet into the next one in the same buffer.
    Bytes first = speech16(SPEAKER, 0, "Guard", u"Hi");
    // 48 fixed bytes and two units leave 52; the next packet then follows directly, with no zero
    // unit in between.
    first.resize(first.size() - 2);  // no 0 unit
    first[2] = uint8_t(first.size());
    const Bytes second = speech16(SPEAKER, 0, "Guard", u"There");
    Bytes stream = first;
    stream.insert(stream.end(), second.begin(), second.end());
    // The view ends at byte 52 although the memory goes on, so the handler has the view's size as
    // the one sign of where to stop.
    PacketView view(stream.data(), first.size());
    PacketManager::HandleUnicodeSpeech(view);
    expectShown(Shown::Over, speaker, "Hi");
    EXPECT_EQ(Bytes(stream.begin() + long(first.size()), stream.end()), second) << "the next packet untouched";
    PacketView next(stream.data() + first.size(), second.size());
    PacketManager::HandleUnicodeSpeech(next);
    expectShown(Shown::Over, speaker, "There");

    // Packets that end inside their fixed fields show nothing; an odd last byte is no unit.
    const Bytes whole = speech16(SPEAKER, 0, "Guard", u"Ok");
    // 3 is the bare header, 10 ends after the type and 47 is one byte short of the 48 fixed ones.
    for (size_t length : {size_t(3), size_t(10), size_t(47)}) {
        SCOPED_TRACE(length);
        Bytes shortPacket(whole.begin(), whole.begin() + long(length));
        shortPacket[1] = 0;
        shortPacket[2] = uint8_t(length);
        handle(shortPacket);
        expectShown(Shown::Nothing, nullptr, "");
    }
    // 50 bytes hold the fixed fields and one whole unit, so "k" and the terminator are gone and
    // "O" remains.
    Bytes odd(whole.begin(), whole.begin() + 50);
    odd[2] = 50;
    handle(odd);
    expectShown(Shown::Over, speaker, "O");

    // A name that fills its field and a text given to a format routine as it is.
    handle(speech8(SPEAKER, 1, std::string(30, 'N'), "%s%n%x"));
    // Thirty letters leave no room for a terminator, so the name has to stop at its field width;
    // the percent signs must come out as sent.
    expectShown(Shown::System, nullptr, std::string(30, 'N') + ": %s%n%x");
}

TEST_F(SpeechPacketsTest, AnEmoteIsWrappedInStarsAndTrailingBlanksAreCutInTheCallersText) {
    // An array and not a pointer to a literal, since the call may shorten the text in place.
    char16_t emote[] = u"waves";
    // The second argument, 99 here and 7 below, appears nowhere in the packet: hue and font are
    // those of CApp, and type 2 picks the emote pair and adds the stars.
    SendUnicodeSpeech(emote, 99, 2);
    std::vector<Bytes> out = sent();
    ASSERT_EQ(out.size(), 1u);
    const Bytes emoteBytes = PacketWriter(0xAD).u8(2).u16(0x0022).u16(1).ascii("enu", 4).utf16be(u"*waves*").u16(0)
                                 .finish();
    EXPECT_EQ(out[0], emoteBytes);

    char16_t typed[] = u"hello  ";
    SendUnicodeSpeech(typed, 7, 0);
    out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], PacketWriter(0xAD).u8(0).u16(0x0481).u16(3).ascii("enu", 4).utf16be(u"hello").u16(0).finish());
    EXPECT_EQ(std::u16string(typed), u"hello");
}

TEST_F(SpeechPacketsTest, TwelveBitValuesPackMostSignificantBitFirst) {
    // Three hex digits a value: 002 010 02A run together as 00 20 10 02 A, and a zero half byte
    // fills the last one. An even number of values, as in 001 FFF, needs no filling.
    EXPECT_EQ(PackTwelveBitValues({2, 0x10, 0x2A}), (std::vector<uint8_t>{0x00, 0x20, 0x10, 0x02, 0xA0}));
    EXPECT_EQ(PackTwelveBitValues({1, 0xFFF}), (std::vector<uint8_t>{0x00, 0x1F, 0xFF}));
}

TEST_F(SpeechPacketsTest, TheMatcherFollowsEveryStarRule) {
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    // Without a star at an end, the pattern must meet the text there. Each piece after a star is
    // taken at its first occurrence and not tried again: in "ab b" the b is found at position 1,
    // which isn't the end, so "*a*b" fails.
    const Case cases[] = {
        {"hail", "hail", true},          {"hail", "hail there", false},  {"hail", "ahail", false},
        {"*bank*", "to the bank now", true}, {"*bank*", "bank", true},   {"*bank*", "banner", false},
        {"hello*", "hello there", true}, {"hello*", "hello", true},      {"hello*", "say hello", false},
        {"*stop", "please stop", true},  {"*stop", "stop", true},        {"*stop", "stop it", false},
        {"*stop", "stop and stop", false},  // the first occurrence must end the text
        {"*vendor buy*", "vendor buy", true}, {"*a*b*", "xaxbx", true},  {"*a*b", "ab b", false},
        {"*", "anything", true},         {"", "", true},                 {"", "x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchSpeechKeyword(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
}

TEST_F(SpeechPacketsTest, AMatchingTextGoesInTheKeywordFormAndAnyOtherInThePlainForm) {
    CApp::speechKeywords = {{"*bank*", 0x10}, {"hail", 0x2A}};
    struct Case {
        std::u16string text;
        Bytes packed;  // empty: the plain form
    };
    // The packed bytes are the count and the keyword numbers in twelve bits each: one match with
    // 0x2A is 001 02A, or 00 10 2A. "hail the bank" gives just 0x10, since "hail" has no star and
    // must be the whole text.
    const Case cases[] = {
        {u"HAIL", {0x00, 0x10, 0x2A}},
        {u"Where is the Bank?", {0x00, 0x10, 0x10}},
        {u"\u00c9BANK", {0x00, 0x10, 0x10}},  // only A-Z are lowered; the rest stays UTF-8
        {u"hail the bank", {0x00, 0x10, 0x10}},
        {u"good day", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.text));
        std::u16string text = c.text;
        SendUnicodeSpeech(text.data(), 0, 0);
        const std::vector<Bytes> out = sent();
        ASSERT_EQ(out.size(), 1u);
        if (c.packed.empty()) {
            EXPECT_EQ(out[0], PacketWriter(0xAD).u8(0).u16(0x0481).u16(3).ascii("enu", 4).utf16be(c.text).u16(0)
                                  .finish());
            continue;
        }
        std::string utf8;
        for (char16_t u : c.text) {
            // Two bytes are enough below 0x800, which covers these cases: 0xC9 becomes C3 89. The
            // text goes out in its own case; the lowering is for the match alone.
            if (u < 0x80) utf8 += char(u);
            else utf8 += {char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F))};
        }
        // The type has 0xC0 added to mark the keyword form, and two zero bytes close the text.
        EXPECT_EQ(out[0], PacketWriter(0xAD).u8(0xC0).u16(0x0481).u16(3).ascii("enu", 4).raw(c.packed)
                              .ascii(utf8, utf8.size() + 2).finish());
    }
    std::u16string two = u"hail";
    CApp::speechKeywords.push_back({"hail", 0x7});
    EXPECT_EQ(SendKeywordSpeech(two.data(), 0, 3), 3) << "count and two numbers";
    const std::vector<Bytes> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][3], 0xC3);
    std::u16string none = u"nothing";
    EXPECT_EQ(SendKeywordSpeech(none.data(), 0, 0), 0);
    EXPECT_TRUE(sent().empty());
}

TEST_F(SpeechPacketsTest, APromptIsAnsweredInItsOwnFormAndLeavesPromptMode) {
    CApp::inputWindow = new CInputWindow;
    CInputWindow& line = *CApp::inputWindow;
    // unicodePrompt chooses the form of the reply: 0xC2 when set, 0x9A in the second round, where
    // it has been cleared by the first reply.
    line.promptPending = line.unicodePrompt = true;
    line.promptSerial = 0x40000005;
    line.promptId = 0x21;
    line.SetMode(4);
    line.SendPromptReply(1, u"caf\u00e9");
    std::vector<Bytes> out = sent();
    ASSERT_EQ(out.size(), 1u);
    // The 0xC2 text is low byte first and has no terminator; the packet's length gives its end.
    EXPECT_EQ(out[0], PacketWriter(0xC2).u32(0x40000005).u32(0x21).u32(1).ascii("enu", 4)
                          .raw(Bytes{'c', 0, 'a', 0, 'f', 0, 0xE9, 0}).finish());
    EXPECT_FALSE(line.unicodePrompt);
    EXPECT_FALSE(line.promptPending);
    EXPECT_EQ(line.mode(), 0);

    // Serial and id aren't set again: the reply leaves them as they were, and the next packet
    // expects the same values.
    line.promptPending = true;
    line.SetMode(4);
    line.SendPromptReply(0, u"caf\u00e9 \u4e2d!");
    out = sent();
    ASSERT_EQ(out.size(), 1u);
    // Both non-ASCII units vanish without a substitute, so "caf", the blank and "!" make five
    // bytes and the terminator the sixth.
    EXPECT_EQ(out[0], PacketWriter(0x9A).u32(0x40000005).u32(0x21).u32(0).ascii("caf !", 6).finish())
        << "units of 128 and above are dropped";
    EXPECT_FALSE(line.promptPending);
    EXPECT_EQ(line.mode(), 0);
}

}  // namespace
