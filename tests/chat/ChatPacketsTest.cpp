// The chat protocol: the open request for names of every length, the numbered messages as a
// table over an open window, the 0xB3 lines by kind, typed lines to their 0xB3 bytes, the line
// formatting and the chat dialog's confirm, cancel and bulk close.
#include "chat/ChatPackets.h"

#include <gtest/gtest.h>

#include "chat/ChatWorld.h"
#include "net/NetTestSupport.h"

namespace {

using namespace chattest;

// gtest builds a new fixture for each test, so each test starts with its own ChatWorld and tears
// it down afterwards. No window is open at that point; a test that needs one calls openWindow.
class ChatPacketsTest : public ::testing::Test {
protected:
    ChatWorld w;

    // Message 1005 opens the window under the given name. The check is an EXPECT because gtest's
    // ASSERT macros cannot be used in a function that returns a value, so a caller has to stop on
    // null itself before it uses the pointer.
    ChatGump* openWindow(const char16_t* name = u"Aldric") {
        message(1005, name);
        ChatGump* window = ChatGump::Current();
        EXPECT_NE(window, nullptr);
        return window;
    }
    // The focus is looked up again for each character, because a key such as Enter can close the
    // gump that had it. Some gump must hold the input focus at each step, since the reference is
    // used without a check.
    static void type(const std::u16string& text) {
        for (char16_t c : text) CGumpManager::inputFocusGump->HandleKey(c);
    }
    // Walks the manager's own list from the front and returns the first ChatDialog, or null. A
    // dialog that is a child of the chat window is not in this list; the conference test searches
    // the window's children instead.
    static ChatDialog* topDialog() {
        for (CGump* g = CGumpManager::Front(); g; g = g->next)
            if (auto* d = dynamic_cast<ChatDialog*>(g)) return d;
        return nullptr;
    }
};

TEST_F(ChatPacketsTest, OpenRequestCarriesTheNameInThirtyUnits) {
    // The last name has 31 units (26 capitals and 5 small letters), one more than fits, so its
    // final e is cut. The empty name must give a whole packet of zeros after the id.
    struct Case {
        std::u16string name;
        std::u16string carried;
    } cases[] = {
        {u"", u""},
        {u"Aldric", u"Aldric"},
        {u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"},
    };
    for (const Case& c : cases) {
        uint8_t bytes[64];
        // The buffer starts as 0xEE throughout, so a byte the builder leaves unwritten shows up as
        // a wrong value instead of passing for a zero.
        std::fill(std::begin(bytes), std::end(bytes), uint8_t(0xEE));
        PacketBuffer packet(bytes);
        BuildChatOpenPacket(packet, c.name.c_str());
        ASSERT_FALSE(packet.overflowed());
        // The length does not depend on the name: 2 bytes in front, 30 units of 2 bytes and 2
        // closing bytes make 64.
        EXPECT_EQ(Packet_GetLength(packet), 64);
        EXPECT_EQ(bytes[0], 0xB5);
        EXPECT_EQ(bytes[1], 0);
        std::u16string carried;
        for (int i = 0; i < 30; ++i) {
            // Unit i is big-endian at byte 2 + 2 * i, so unit 0 is at 2 and unit 29 at 60, right
            // before the two closing bytes.
            const char16_t unit = char16_t(ByteOrder::readBE16(bytes + 2 + 2 * i));
            if (i < int(c.carried.size())) EXPECT_EQ(unit, c.carried[size_t(i)]);
            else EXPECT_EQ(unit, 0) << "zeros after the name's end, unit " << i;
            if (unit) carried += unit;
        }
        EXPECT_EQ(carried, c.carried);
        // Even a name that fills all 30 units is followed by a 0 unit.
        EXPECT_EQ(bytes[62], 0);
        EXPECT_EQ(bytes[63], 0);
    }
}

// The messages all go to one window and build on each other: the members added first are the ones
// a later row removes, and the conferences come last. Reordering them changes the expected lists.
TEST_F(ChatPacketsTest, NumberedMessagesAsATable) {
    ChatGump* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->chatName, u"Aldric");
    EXPECT_EQ(texts(window->messages), std::vector<std::u16string>{u"Welcome to the Kestravel chat."});

    // The first unit of the string is a digit that selects the colour and is not part of the name:
    // 0 gives NAME, 1 and 3 give OPS_NAME, 2 gives MUTED_NAME.
    message(1006, u"0Mirela");
    message(1006, u"1Orla");
    message(1006, u"2Brannoc");
    ASSERT_EQ(texts(window->members), (std::vector<std::u16string>{u"Mirela", u"Orla", u"Brannoc"}));
    const auto& members = window->members->lines();
    EXPECT_EQ(std::next(members.begin(), 0)->colour, NAME);
    EXPECT_EQ(std::next(members.begin(), 1)->colour, OPS_NAME);
    EXPECT_EQ(std::next(members.begin(), 2)->colour, MUTED_NAME);
    // Mirela is known already, so her row changes colour in place: the count stays 3 and she stays
    // first in the list.
    message(1006, u"3Mirela");
    EXPECT_EQ(window->members->lineCount, 3) << "an entry of that name is updated";
    EXPECT_EQ(window->members->lines().front().colour, OPS_NAME);

    // The name positions are inclusive indices into the finished line: in "* Orla waves" the name
    // runs from 2 to 5. They are -1 where no name is marked. Aldric's line gets the self colours
    // although his digit is 2, because he is the window's own chatName. Numbers 0, 42 and 1002
    // give the plain "Error" line.
    struct Row {
        uint16_t number;
        std::u16string first, second;
        std::u16string line;
        int32_t text, name, nameFirst, nameLast;
    } rows[] = {
        {3, u"Orla", u"", u"Orla has left the conference.", SYSTEM, SYSTEM, -1, -1},
        {37, u"0Mirela", u"Well met", u"Mirela: Well met", TEXT, NAME, 0, 5},
        {37, u"2Aldric", u"hello", u"Aldric: hello", SELF_TEXT, SELF_NAME, 0, 5},
        {37, u"2Brannoc", u"hm", u"Brannoc: hm", MUTED_TEXT, MUTED_NAME, 0, 6},
        {38, u"3Orla", u"waves", u"* Orla waves", OPS_TEXT, OPS_NAME, 2, 5},
        {37, u"", u"odd", u": odd", TEXT, NAME, -1, -1},
        {31, u"Mirela", u"gone", u"Mirela is away: gone", SYSTEM, SYSTEM, -1, -1},
        {1002, u"", u"", u"Error", TEXT, NAME, -1, -1},
        {0, u"", u"", u"Error", TEXT, NAME, -1, -1},
        {42, u"x", u"y", u"Error", TEXT, NAME, -1, -1},
        {1009, u"Town Square", u"", u"You are now in Town Square.", SYSTEM, SYSTEM, -1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.number);
        message(r.number, r.first, r.second);
        // The line is fetched again after each message, since it points into the box's own list.
        const ChatTextBox::Line* line = lastLine(window->messages);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text, r.line);
        EXPECT_EQ(line->colour, r.text);
        EXPECT_EQ(line->colour2, r.name);
        EXPECT_EQ(line->first, r.nameFirst);
        EXPECT_EQ(line->last, r.nameLast);
        EXPECT_EQ(std::string(line->language), "enu");
    }
    // Orla's later line of number 38 does not put her back: a spoken line takes its colour from
    // its own digit and leaves the member list alone.
    EXPECT_EQ(texts(window->members), (std::vector<std::u16string>{u"Mirela", u"Brannoc"})) << "3 removed Orla";
    EXPECT_EQ(window->conferenceTitle->GetInputText(), u"Town Square");

    // Conferences: one row each, the second 1000 only changing the password mark.
    message(1000, u"Town Square", u"1");
    message(1000, u"Guild Hall", u"0");
    message(1000, u"Town Square", u"0");
    // Two names were announced but the list holds three entries, as entry 0 is not one of them.
    // The announced conferences start at index 1, in order of arrival.
    ASSERT_EQ(window->conferences.size(), 3u);
    // The last unit of the stored command carries the password mark: $ when the second string is
    // "0", a space when it is "1". Town Square was announced with "1" first, so this also shows
    // that the row was rewritten.
    EXPECT_EQ(window->conferences[1].second, u"/join \"Town Square\"$");
    EXPECT_EQ(window->conferences[2].second, u"/join \"Guild Hall\"$");
    message(1000, u"Guild Hall", u"1");
    EXPECT_EQ(window->conferences[2].second, u"/join \"Guild Hall\" ");
    message(1001, u"Town Square");
    ASSERT_EQ(window->conferences.size(), 2u);
    // Removing Town Square moves Guild Hall from index 2 down to 1.
    EXPECT_EQ(window->conferences[1].first, u"Guild Hall");

    message(1008);
    EXPECT_EQ(window->members->lineCount, 0);
    EXPECT_EQ(window->conferenceTitle->GetInputText(), u"Conferences");
    message(1004);
    EXPECT_EQ(ChatGump::Current(), nullptr);
    // The pointer is still read after the window has closed. That relies on a closed gump staying
    // allocated until the manager's FreeRetired, which must not run before this line.
    EXPECT_FALSE(window->IsOpen());
    // Without a window the lines are dropped.
    message(37, u"0Mirela", u"nobody hears");
    feed(HandleChatText, chatText(5, u"nobody reads"));
    EXPECT_EQ(ChatGump::Current(), nullptr);
}

TEST_F(ChatPacketsTest, MessageThirtyNineMarksAMinimisedWindowOnceUntilRestored) {
    ChatGump* window = openWindow();
    message(39, u"0Mirela", u"psst");
    EXPECT_EQ(window->alertShown, 0) << "an open window is not marked";
    window->Minimize();
    // A lambda, so that each use reads the pixel of frame 1 as it is at that moment.
    auto corner = [&] { return window->frame(1)->pixels[0]; };
    EXPECT_NE(corner(), kvtest::SAMPLE_CHAT_ALERT);
    message(39, u"0Mirela", u"psst");
    EXPECT_EQ(window->alertShown, 1);
    EXPECT_EQ(corner(), kvtest::SAMPLE_CHAT_ALERT);
    // A value of the test's own is planted over the mark. If the next message drew the mark again,
    // it would overwrite 0x1234.
    window->frame(1)->pixels[0] = 0x1234;
    message(39, u"0Mirela", u"again");
    EXPECT_EQ(corner(), 0x1234) << "the mark is not drawn a second time";
    // A double click restores it and takes the mark away.
    for (int i = 0; i < 2; ++i) {
        // The headless clock stands at 0 and the double-click time is 500, so the two press and
        // release pairs count as one double click.
        window->HandleLButtonDown(5, 5);
        window->HandleLButtonUp(5, 5);
    }
    EXPECT_EQ(window->minimised, 0);
    EXPECT_EQ(window->alertShown, 0);
    EXPECT_NE(corner(), kvtest::SAMPLE_CHAT_ALERT);
    window->Minimize();
    message(39, u"0Mirela", u"and again");
    EXPECT_EQ(corner(), kvtest::SAMPLE_CHAT_ALERT) << "marked again after the restore";
}

// Kinds 1 and 3 share the ops colours, and a kind outside 0 to 5 falls back to the plain ones. The
// name colour is stored although a 0xB3 line marks no name, hence first is -1.
TEST_F(ChatPacketsTest, TextLinesTakeTheColoursOfTheirKind) {
    ChatGump* window = openWindow();
    const struct {
        uint16_t kind;
        int32_t text, name;
    } kinds[] = {{0, TEXT, NAME},           {1, OPS_TEXT, OPS_NAME},     {2, MUTED_TEXT, MUTED_NAME},
                 {3, OPS_TEXT, OPS_NAME},   {4, SELF_TEXT, SELF_NAME},   {5, SYSTEM, SYSTEM},
                 {6, TEXT, NAME},           {0xFFFF, TEXT, NAME}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        feed(HandleChatText, chatText(k.kind, u"a line"));
        const ChatTextBox::Line* line = lastLine(window->messages);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text, u"a line");
        EXPECT_EQ(line->colour, k.text);
        EXPECT_EQ(line->colour2, k.name);
        EXPECT_EQ(line->first, -1);
    }
}

TEST_F(ChatPacketsTest, ShortOrUnendedPacketsAreDroppedOrEndAtThePacket) {
    ChatGump* window = openWindow();
    // The window already holds its welcome line, so dropped packets are recognised by an unchanged
    // count, not by an empty box.
    const int32_t before = window->messages->lineCount;
    // No number and language: dropped, reported.
    feed(HandleChatMessage, {0xB2, 0, 5, 0, 37});
    feed(HandleChatText, {0xB3, 0, 6, 'e', 'n', 'u'});
    EXPECT_EQ(window->messages->lineCount, before);
    // A text without its 0 unit ends at the packet's end.
    std::vector<uint8_t> p = chatText(0, u"cut");
    // Cuts the closing 0 unit off: 17 bytes become 15. The packet is short enough that the low
    // length byte alone needs to be corrected.
    p.resize(p.size() - 2);
    p[2] = uint8_t(p.size());
    feed(HandleChatText, p);
    ASSERT_NE(lastLine(window->messages), nullptr);
    EXPECT_EQ(lastLine(window->messages)->text, u"cut");
    // A first string of 0 units (37) names nobody: the line is read from the next string on.
    std::vector<uint8_t> q = chatMessage(37, u"", u"spoken");
    feed(HandleChatMessage, q);
    EXPECT_EQ(lastLine(window->messages)->text, u": spoken");
    // A long text keeps 1023 units.
    feed(HandleChatText, chatText(0, std::u16string(1500, u'a')));
    EXPECT_EQ(lastLine(window->messages)->text.size(), 1023u);
}

TEST_F(ChatPacketsTest, TypedLinesGoOutAsTheirCommands) {
    ChatGump* window = openWindow();
    // Empties the send buffer, so that the first case sees its own packet alone.
    w.sentCommands();
    // A command is one letter followed by the rest of the line. Keywords match in either case, and
    // the space after them may be missing: "/msgMirela" gives eMirela. "/whois" wins over the
    // shorter "/who", while a line that matches no keyword goes out whole behind the letter a.
    struct Case {
        std::u16string typed, command;
    } cases[] = {
        {u"hello there", u"ahello there"},
        {u"/JOIN \"Town Square\"", u"b\"Town Square\""},
        {u"/Msg Mirela hi", u"eMirela hi"},
        {u"/msgMirela", u"eMirela"},
        {u"/who", u"j"},
        {u"/whois Orla", u"gOrla"},
        {u"/wh", u"a/wh"},
        {u"/exit", u"z"},
        {u"/reset now", u"Anow"},
        {u"/spare", u"a/spare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        // Reads window->input anew in each step, because Enter leaves a fresh input line behind.
        window->input->SetInputText(c.typed.c_str());
        window->input->HandleKey(13);
        EXPECT_EQ(w.sentCommands(), std::vector<std::u16string>{c.command});
        EXPECT_EQ(window->input->GetInputText(), u"") << "a fresh input line";
    }
    // The bytes of one: id, length, the language code and the units with their end.
    window->input->SetInputText(u"hi");
    window->input->HandleKey(13);
    // B3 is the id, 000F the length of 15, 656E7500 the language "enu" with its 0, then the units
    // a, h, i and the closing 0: 1 + 2 + 4 + 8 bytes.
    EXPECT_EQ(nettest::hex(w.world.TakeSent()), "B3000F656E75000061006800690000");
}

TEST_F(ChatPacketsTest, AKeywordOfOneUnitNeverMatches) {
    std::vector<std::u16string> strings = kvtest::SampleChatStrings();
    // An empty keyword would be a prefix of every line and a one-unit keyword of too many. Both
    // must be passed over without stopping the search, so "/msg" still has to be found.
    strings[65] = u"!";
    strings[66] = u"";
    w.replaceTexts(strings);
    EXPECT_EQ(ChatCommandForLine(u"hello"), u"ahello");
    EXPECT_EQ(ChatCommandForLine(u"!x"), u"a!x");
    EXPECT_EQ(ChatCommandForLine(u"/msg Orla hi"), u"eOrla hi");
}

TEST_F(ChatPacketsTest, FormattingFillsThePlaceholders) {
    // %1 takes the first argument and % before another unit takes the second, so "%%" gives "hi";
    // a lone % at the end vanishes. The positions cover the last %1: in "Mirela and Mirela" that
    // is 11 to 16, after 6 letters and 5 units of " and ".
    struct Case {
        const char16_t* text;
        std::u16string out;
        int32_t first, last;
    } cases[] = {
        {u"%1: %2", u"Mirela: hi", 0, 5},
        {u"<%x> %1", u"<hi> Mirela", 5, 10},
        {u"%1 and %1", u"Mirela and Mirela", 11, 16},
        {u"100%", u"100", -1, -1},
        {u"%%", u"hi", -1, -1},
        {u"plain", u"plain", -1, -1},
        {u"", u"", -1, -1},
    };
    for (const Case& c : cases) {
        // Both start at 7, which no case expects, so a position that is never written is noticed.
        int32_t first = 7, last = 7;
        EXPECT_EQ(FormatChatLine(c.text, u"Mirela", u"hi", &first, &last), c.out);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
    // The position pointers may be left out, a null text gives an empty line, and null arguments
    // count as empty.
    EXPECT_EQ(FormatChatLine(nullptr, u"a", u"b"), u"");
    EXPECT_EQ(FormatChatLine(u"%1|%2", nullptr, nullptr), u"|");
}

TEST_F(ChatPacketsTest, TheChatNameDialogSendsTheNameOnOkOrEnterAndNothingOtherwise) {
    // The first two ways confirm and must send the name; the other three must leave the send
    // buffer empty.
    enum How { ENTER, OK, CANCEL, RIGHT_RELEASE, BULK };
    for (How how : {ENTER, OK, CANCEL, RIGHT_RELEASE, BULK}) {
        SCOPED_TRACE(int(how));
        message(1003);
        ChatDialog* dialog = topDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->dialogId, -1);
        EXPECT_EQ(dialog->label1Box->GetInputText(), u"Choose the name you chat under.");
        EXPECT_EQ(dialog->label2Box->GetInputText(), u"Name:");
        EXPECT_EQ(dialog->input2, nullptr);
        // The dialog is centred on the 640 x 480 screen set up by ChatWorld, whose middle is 320,
        // 240.
        EXPECT_EQ(dialog->x, 320 - dialog->width / 2);
        EXPECT_EQ(dialog->y, 240 - dialog->height / 2);
        ASSERT_TRUE(CGumpManager::inputFocusGump.is(dialog));
        type(u"Aldric");
        EXPECT_EQ(dialog->InputText(1), u"Aldric");
        switch (how) {
        case ENTER: type(u"\r"); break;
        case OK: press(dialog->okButton); break;
        case CANCEL: press(dialog->cancelButton); break;
        case RIGHT_RELEASE: dialog->HandleRButtonUp(10, 10); break;
        case BULK:
            // Clears the flag by hand, so that the bulk close cannot stay silent merely because
            // the dialog was marked as cancelled beforehand.
            dialog->cancelled = 0;
            CGumpManager::CloseAllGumps();
            break;
        }
        EXPECT_FALSE(dialog->IsOpen());
        const std::vector<uint8_t> sent = w.world.TakeSent();
        if (how == ENTER || how == OK) {
            ASSERT_EQ(sent.size(), 64u);
            EXPECT_EQ(sent[0], 0xB5);
            // The name starts at byte 2, so the c of Aldric, unit 5, is at 12, and the first unit
            // after the name is at 14.
            EXPECT_EQ(ByteOrder::readBE16(sent.data() + 2), u'A');
            EXPECT_EQ(ByteOrder::readBE16(sent.data() + 12), u'c');
            EXPECT_EQ(ByteOrder::readBE16(sent.data() + 14), 0);
        } else {
            EXPECT_TRUE(sent.empty());
        }
        // Frees the closed dialog before the next round opens its own. It has to come after the
        // checks above, which still read the dialog.
        CGumpManager::FreeRetired();
    }
}

TEST_F(ChatPacketsTest, TheDialogsKeyboardFollowsTheReleaseAndItsSizeTheLabel) {
    ChatGump* window = openWindow();
    window->HandleButtonPress(0);
    auto* pane = static_cast<ChatListPane*>(window->conferencePane.get());
    ASSERT_NE(pane, nullptr);
    pane->OnRowChosen(u"New conference...", pane->rows);
    ChatDialog* dialog = nullptr;
    // This dialog is a child of the window, so topDialog would not find it.
    for (CGump* c = window->firstChild; c; c = c->next)
        if (auto* d = dynamic_cast<ChatDialog*>(c)) dialog = d;
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->input2, nullptr);
    EXPECT_EQ(dialog->x, (window->width - dialog->width) / 2) << "centred on the window";
    // Label height + button + four borders + a row, and a border and a row more for line two.
    EXPECT_EQ(dialog->height, 18 + dialog->okButton->height + 4 * 6 + 18 + 6 + 18);
    EXPECT_EQ(dialog->keyboard, dialog->input1);
    // Two pixels below the first field the release picks the second one, and a release inside the
    // first field moves the keyboard back.
    dialog->HandleLButtonUp(20, dialog->input1->y + dialog->input1->height + 2);
    EXPECT_EQ(dialog->keyboard, dialog->input2);
    type(u"pw");
    dialog->HandleLButtonUp(20, dialog->input1->y + 1);
    EXPECT_EQ(dialog->keyboard, dialog->input1);
    type(u"Hearth");
    EXPECT_EQ(dialog->InputText(1), u"Hearth");
    EXPECT_EQ(dialog->InputText(2), u"pw");
    // Drops what opening the pane and dialog may have sent, so that Enter's command is checked
    // alone: the letter c, the name, then the password in braces.
    w.sentCommands();
    type(u"\r");
    EXPECT_EQ(w.sentCommands(), std::vector<std::u16string>{u"cHearth{pw}"});
}

}  // namespace
