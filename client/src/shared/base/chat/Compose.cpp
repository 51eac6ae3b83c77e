/*
 * Runs the writing side of the messenger: windows collect a recipient, a subject and a body in
 * HTML boxes, and sendMail joins them into one text for the GM-service link. File-level references
 * name the current writing window, Addresses window and address picker, and a new window of a kind
 * closes the one before it. The picker and the question prompts report back through
 * OnQuestionAnswered, where the id tells which of them is answering. Whether a message may go
 * depends on the recipient and on the body box's clearOnFirstTouch flag, which BeforeDraw checks
 * again to set the send button.
 */
#include "chat/Compose.h"

#include "app/CallRecord.h"
#include "app/UnicodeString.h"
#include "chat/MailStore.h"
#include "chat/MailViews.h"
#include "chat/MailWindows.h"
#include "frontend/LoginRecords.h"
#include "gumps/HTMLBox.h"
#include "net/GMSSock.h"

namespace {

PreparedMessage g_last;
GumpRef g_compose;
GumpRef g_addresses;
GumpRef g_picker;

constexpr const char16_t* BODY_PLACEHOLDER = u"[Enter message body here.]\n";
constexpr const char16_t* QUOTE_PLACEHOLDER = u"[Enter message body here.]\n\n";
constexpr const char16_t* NEW_BODY_PLACEHOLDER = u"[Enter message body here.]";

const AddressRecord* entryAt(int32_t index) { return index >= 0 ? AddressBook::At(index) : nullptr; }

std::u16string numberText(int32_t n) {
    char16_t digits[16];
    return UnicodeItoa(n, digits, 10);
}

std::u16string widened(const std::string& s) { return WidenGMSText(s.c_str()); }

// The placeholder argument marks the text as a mere prompt. BodyWritten and sendMail later read
// the same flag to tell a prompt from real text, so passing the wrong value would either block
// sending or mail the prompt itself.
HTMLBox* makeBox(CGump* window, int32_t id, uint32_t flags, const std::u16string& text, bool placeholder) {
    auto* box = new HTMLBox(window, id, flags, 0, 1);
    box->SetHTML(text.c_str(), 0);
    box->clearOnFirstTouch = placeholder ? 1 : 0;
    return box;
}

// Every window whose buttons depend on the compose window is laid out again.
void relayoutMailWindows() {
    for (CGump* g : {static_cast<CGump*>(MessengerListGump::Open()), static_cast<CGump*>(MessengerReadGump::Open()),
                     static_cast<CGump*>(MessengerAddressGump::Open()),
                     static_cast<CGump*>(MessengerAddressPickGump::Open())})
        if (HTMLGump* w = AsMessengerGump(g)) w->Resize(w->width, w->height);
}

// The old window is closed before the new one is registered, which leaves one writing window at a
// time. The layout pass comes last so that the other windows already see the new one.
void becomeCompose(MessengerWriteGump* window) {
    if (CGump* old = g_compose.get()) old->Close();
    g_compose = GumpRef(window);
    relayoutMailWindows();
}

}  // namespace

// ---- The prepared message of the server's help e-mail ----

void OpenPreparedMessage(const PreparedMessage& message) {
    CallRecord::note("OpenPreparedMessage");
    g_last = message;
    SendGMSPage(0, message.recipientAddress.c_str(), message.recipientText.c_str(), 0, 1, message.subject.c_str(), 1,
                message.body.c_str(), message.title.c_str(), nullptr);
}

const PreparedMessage& LastPreparedMessage() { return g_last; }

// The cast holds because becomeCompose alone fills g_compose, and it takes a MessengerWriteGump.
MessengerWriteGump* ComposeWindow() { return static_cast<MessengerWriteGump*>(g_compose.get()); }
bool ComposeWindowOpen() { return ComposeWindow() != nullptr; }
bool IsComposeWindow(const CGump* gump) { return gump && g_compose.is(gump); }

void RaiseAddressPicker() {
    if (CGump* picker = g_picker.get()) picker->BringToFront(1);
}

void CloseComposeWindows() {
    // Each reference is read only when its turn comes: closing the writing window also closes the
    // picker, whose reference may then be empty.
    for (GumpRef* r : {&g_compose, &g_addresses, &g_picker})
        if (CGump* g = r->get()) g->Close();
}

// ---- The shared writing window ----

MessengerWriteGump::MessengerWriteGump() {
    makeMinimisedFrame();
    minWidth = 450;
    minHeight = 300;
    showTo = showFrom = showSubject = 1;
}

bool MessengerWriteGump::BodyWritten() const { return content && content->clearOnFirstTouch == 0; }

std::u16string MessengerWriteGump::RecipientText(int32_t index) {
    const AddressRecord* a = entryAt(index);
    if (!a) return RECIPIENT_PLACEHOLDER;
    std::u16string text = a->name;
    // A description whose first unit is 5 or less is left out and the name stands alone. Name
    // "Miner" with description "ore shop" gives "Miner (ore shop)".
    if (a->description[0] != 0 && a->description[0] > 5) text += u" (" + std::u16string(a->description) + u")";
    return text;
}

std::u16string MessengerWriteGump::senderText() const {
    const AddressRecord* a = addressIndex >= 0 ? AddressBook::At(addressIndex) : nullptr;
    return MessengerSenderName(a && a->special);
}

void MessengerWriteGump::askDiscard() {
    // Id 4 comes back to OnQuestionAnswered, which closes the window.
    AskMessengerQuestion(this, 4, u"You have not sent this message. Are you sure you want to discard it?");
}

void MessengerWriteGump::openPicker() {
    // The pointer is not kept, as the picker registers itself in g_picker. A window of 800 by 600
    // gives it the place 200, 150 and the size 400 by 300.
    new MessengerAddressPickGump(this, width / 4, height / 4, width / 2, height / 2);
}

bool MessengerWriteGump::OnQuestionAnswered(int32_t id, int32_t index, const char16_t*) {
    if (id == 4) {
        Close();
        // False goes with the window having just been closed; the other path returns true with the
        // window still in use.
        return false;
    }
    if (id == 50 && index >= 0) {
        // Id 50 is the picker's answer. The index has to be stored before senderText runs, since
        // that looks up the chosen entry to decide between the two sender names.
        addressIndex = index;
        fromValue = senderText();
        if (toBox) {
            toBox->SetHTML(RecipientText(index).c_str(), 0);
            // The box now holds a real recipient, so a touch must not wipe it.
            toBox->clearOnFirstTouch = 0;
        }
        Resize(width, height);
    }
    return true;
}

void MessengerWriteGump::HandleTab() {
    if (!content) return;
    if (content->clearOnFirstTouch) {
        // Only the first run, the prompt, is emptied; quoted blocks sit in later runs and survive.
        // With the flag dropped, BodyWritten is true from here on, even before anything is typed.
        if (HTMLDocument* d = content->document(); d && !d->runs.empty()) d->runs[0].text.clear();
        content->clearOnFirstTouch = 0;
    }
    // The old selection could point past the end of the text just cleared, so it goes back to 0
    // before rendering.
    content->selStart = content->selEnd = 0;
    content->Render();
    CGumpManager::SetInputFocus(content);
}

void MessengerWriteGump::sendMail(const std::u16string& address, const std::u16string& name,
                                  const std::u16string& description) {
    char16_t digits[16];
    // The header is three lines, To, From and Subject, ended by a blank line. Each variable text
    // passes through MailHeaderField because a line break inside one would start a new header line
    // or end the header early.
    std::u16string mail = u"To: <" + MailHeaderField(address.c_str()) + u"> \"" + MailHeaderField(name.c_str()) +
                          u"\" (" + MailHeaderField(description.c_str()) + u")\r\nFrom: <" +
                          UnicodeItoa(MessengerUserNumber, digits, 10) + u"@" + widened(MessengerMailDomain()) +
                          u"> \"" + MailHeaderField(fromValue.c_str()) + u"\"\r\nSubject: ";
    // An untouched prompt is not a subject: the line then stays "Subject: " with nothing after it.
    if (subjectBox && !subjectBox->clearOnFirstTouch) mail += MailHeaderField(subjectBox->text().c_str());
    mail += u"\r\n\r\n";
    if (HTMLDocument* d = content ? content->document() : nullptr) {
        // The first run is the player's own text. The later runs follow as <BQ> blocks only while
        // quote is set, so turning the original message off also keeps it out of the mail.
        if (!d->runs.empty()) mail += d->runs[0].text;
        // The quoted blocks; a block of line breaks alone (the parser's) quotes nothing.
        if (quote)
            for (size_t i = 1; i < d->runs.size(); ++i)
                if (d->runs[i].text.find_first_not_of(u"\r\n") != std::u16string::npos)
                    mail += u"<BQ>" + d->runs[i].text + u"\n</BQ>";
    }
    // Checked before sending, and the return skips Close, so a refused message keeps its text for
    // shortening. The notice is centred: in a window of 450 by 300 it stands at 150, 100.
    if (!CGMSSock::CommandFits(7, mail.c_str())) {
        new MessengerNoticeGump(this, width / 2 - 75, height / 2 - 50, 150, 100, 0,
                                u"The message is too long to send.");
        return;
    }
    CGMSSock::SendCommand(7, mail.c_str());
    // Closing comes last because the address and name passed in may be this window's own members,
    // as with fixedAddress and toValue.
    Close();
}

void MessengerWriteGump::CloseSteps() {
    // The picker exists to answer this window, so it goes too.
    if (CGump* picker = g_picker.get()) picker->Close();
    // Cleared only if it still names this window, so that a successor's registration is never
    // wiped. This has to precede the layout pass, after which the Addresses window may offer
    // writing again.
    if (g_compose.is(this)) g_compose.reset();
    relayoutMailWindows();
    HTMLGump::CloseSteps();
}

// ---- The compose window ----

MessengerComposeGump::MessengerComposeGump(int32_t px, int32_t py, int32_t w, int32_t h, int32_t address,
                                           int32_t replyIndex, int32_t forwardIndex) {
    nameTag = "MessengerComposeGump";
    becomeCompose(this);
    // A reply wins when both indexes are given: reply 3 with forward 5 quotes message 3.
    const bool reply = replyIndex >= 0, forward = !reply && forwardIndex >= 0;
    const int32_t quoted = reply ? replyIndex : forward ? forwardIndex : -1;
    // Null for a new message, and also when the index finds no record; a reply or forward then
    // keeps its title but has no subject or text to quote.
    const MailRecord* m = quoted >= 0 ? MailStore::At(quoted) : nullptr;
    addressIndex = address;
    if (reply && m) {
        // The sender is looked up in the address book by address and name together, and the first
        // match wins. Without a match the index passed in stays; if that names no entry either,
        // CanSend keeps the reply from going out.
        for (int32_t i = 0; i < AddressBook::Count(); ++i) {
            const AddressRecord* a = AddressBook::At(i);
            if (a && std::u16string(a->address) == m->fromAddress && std::u16string(a->name) == m->fromName) {
                addressIndex = i;
                break;
            }
        }
    }
    title = reply ? u"Reply To Message" : forward ? u"Forward Message" : u"Send Message";
    const std::u16string to = RecipientText(addressIndex);
    const bool chosen = entryAt(addressIndex) != nullptr;
    // A reply shows its recipient as fixed text. Otherwise the box carries 50, the number that
    // opens the picker in HandleButtonPress and that marks the picker's answer.
    if (reply) toValue = to;
    else toBox = makeBox(this, 50, 823, to, !chosen);
    fromValue = senderText();
    const std::u16string subject = m ? std::u16string(m->subject) : u"";
    // The prefix is added without looking for an earlier one: "Ore" becomes "Re: Ore", and
    // answering that gives "Re: Re: Ore".
    subjectBox = reply && m    ? makeBox(this, 0, 309, u"Re: " + subject, false)
                 : forward && m ? makeBox(this, 0, 309, u"Fwd: " + subject, false)
                                : makeBox(this, 0, 309, SUBJECT_PLACEHOLDER, true);
    if (reply || forward) {
        // Prompt and quoted original share one box. The box counts as a placeholder although the
        // quote is real text, so the player has to touch the body before it can be sent.
        std::u16string body = QUOTE_PLACEHOLDER;
        if (m) body += u"<BQ>" + std::u16string(m->body ? *m->body : u"") + u"\n</BQ>";
        content = makeBox(this, 0, m && m->toName[0] ? 0 : 64, body, true);
    } else {
        content = makeBox(this, 0, 64, BODY_PLACEHOLDER, true);
    }
    AddPart(1, 0);
    AddPart(2, 0);
    AddPart(0, 0);
    if (reply) {
        AddPart(14, 1);
        toggleLabel = u"Include Original Message";
        AddPart(6, 4);
    } else {
        AddPart(6, 1);
    }
    AddPart(4, 5);
    // Quoting starts switched on. Only a reply gets part 14 to switch it off, so a forward always
    // carries the original.
    if (reply || forward) quote = 1;
    if (m) {
        // Opening a reply or forward is enough to mark the original as read, even if the answer is
        // later discarded. For message 12 the link gets "12 1".
        const int32_t number = m->number;
        {
            std::lock_guard<std::recursive_mutex> lock(MailLock());
            const_cast<MailRecord*>(m)->read = 1;
        }
        CGMSSock::SendCommand(14, (numberText(number) + u" 1").c_str());
        CGumpManager::RefreshMessengerGumps();
    }
    // Placed once all boxes and parts exist, so the first layout covers them.
    Place(px, py, w, h, nullptr);
}

bool MessengerComposeGump::CanSend() const {
    return entryAt(addressIndex) != nullptr && BodyWritten();
}

void MessengerComposeGump::HandleButtonPress(int32_t part) {
    switch (part) {
        case 4: askDiscard(); return;
        case 6: {
            // Checked again here because the lookup below is used without a null test; CanSend
            // guarantees that the entry exists.
            if (!CanSend()) return;
            const AddressRecord* a = AddressBook::At(addressIndex);
            sendMail(a->address, a->name, a->description);
            return;
        }
        case 14:
            quote = quote ? 0 : 1;
            // The display follows the flag that sendMail reads, so what the player sees quoted is
            // what goes out.
            if (HTMLDocument* d = content ? content->document() : nullptr) d->hideQuotes = !quote;
            Resize(width, height);
            return;
        case 50: openPicker(); return;
        default: return;
    }
}

void MessengerComposeGump::BeforeDraw() {
    // Everything from part 3 up is enabled, then sending is restricted. This is redone at each
    // draw because typing in the body changes the answer without any button press.
    for (int type = 3; type < PARTS; ++type) SetPartEnabled(type, true);
    SetPartEnabled(6, CanSend());
}

// ---- The new-message window ----

MessengerNewMessageGump::MessengerNewMessageGump(int32_t px, int32_t py, int32_t w, int32_t h,
                                                 uint8_t recipientSelectable, const char16_t* recipientAddress,
                                                 const char16_t* recipient, uint8_t senderIsAccount,
                                                 uint8_t subjectFlag, const char16_t* subject, uint8_t bodyFlag,
                                                 const char16_t* body, const char16_t* windowTitle) {
    nameTag = "MessengerNewMessageGump";
    becomeCompose(this);
    title = windowTitle && windowTitle[0] ? windowTitle : u"Send Message";
    if (recipientSelectable) {
        // Not flagged as a placeholder although it shows the prompt: a touch should leave the
        // prompt standing, and CanSend goes by addressIndex instead.
        toBox = makeBox(this, 50, 823, RECIPIENT_PLACEHOLDER, false);
    } else {
        toValue = recipient ? recipient : u"";
        fixedAddress = recipientAddress ? recipientAddress : u"";
    }
    fromValue = senderIsAccount ? MessengerSenderName(true) : senderText();
    const bool hasSubject = subject && subject[0];
    subjectBox = makeBox(this, 0, subjectFlag ? 309 : 311, hasSubject ? subject : SUBJECT_PLACEHOLDER, !hasSubject);
    const bool hasBody = body && body[0];
    // A prepared body counts as written from the start, so with a fixed recipient the message can
    // be sent unedited. An empty or null one shows the prompt and must be touched first.
    content = makeBox(this, 0, bodyFlag ? 0 : 2, hasBody ? body : NEW_BODY_PLACEHOLDER, !hasBody);
    AddPart(1, 0);
    AddPart(2, 0);
    AddPart(0, 0);
    AddPart(6, 1);
    AddPart(4, 5);
    Place(px, py, w, h, nullptr);
}

bool MessengerNewMessageGump::CanSend() const {
    // No TO box means a fixed recipient, which needs no address book entry.
    const bool addressed = !toBox || entryAt(addressIndex);
    return addressed && BodyWritten();
}

void MessengerNewMessageGump::HandleButtonPress(int32_t part) {
    switch (part) {
        case 4: askDiscard(); return;
        case 6: {
            if (!CanSend()) return;
            // CanSend has ensured an entry when there is a TO box, so the other branch serves the
            // fixed recipient. It has no description, and "dummy" fills the brackets of the To
            // line.
            if (const AddressRecord* a = addressIndex >= 0 ? AddressBook::At(addressIndex) : nullptr)
                sendMail(a->address, a->name, a->description);
            else sendMail(fixedAddress, toValue, u"dummy");
            return;
        }
        case 50: openPicker(); return;
        default: return;
    }
}

void MessengerNewMessageGump::BeforeDraw() {
    for (int type = 3; type < PARTS; ++type) SetPartEnabled(type, true);
    SetPartEnabled(6, CanSend());
}

// ---- The Addresses window ----

namespace {

const AddressRecord* selectedEntry(const HTMLGump& window) {
    const int32_t i = window.addressList ? window.addressList->selectedIndex : -1;
    return i >= 0 ? AddressBook::At(i) : nullptr;
}

std::u16string userAddress() {
    char16_t digits[16];
    return u"<" + std::u16string(UnicodeItoa(MessengerUserNumber, digits, 10)) + u"@" +
           widened(MessengerMailDomain()) + u">";
}

}  // namespace

MessengerAddressGump::MessengerAddressGump(int32_t px, int32_t py, int32_t w, int32_t h) {
    nameTag = "MessengerAddressGump";
    if (CGump* old = g_addresses.get()) old->Close();
    g_addresses = GumpRef(this);
    title = u"Addresses";
    makeMinimisedFrame();
    minWidth = 400;
    minHeight = 400;
    addressList = new AddressListBox(this, nullptr);
    AddPart(2, 0);
    AddPart(0, 0);
    AddPart(6, 1);
    AddPart(9, 2);
    AddPart(11, 5);
    Place(px, py, w, h, nullptr);
}

MessengerAddressGump* MessengerAddressGump::Open() { return static_cast<MessengerAddressGump*>(g_addresses.get()); }

void MessengerAddressGump::HandleButtonPress(int32_t part) {
    const AddressRecord* a = selectedEntry(*this);
    const int32_t index = addressList ? addressList->selectedIndex : -1;
    if (part == 6 && a) {
        // Both -1 values mean neither reply nor forward, so this opens a new message to the
        // selected entry.
        new MessengerComposeGump(5, 5, width, height, index, -1, -1);
    } else if (part == 9 && a) {
        AskMessengerQuestion(this, 9,
                             u"This will permanently delete the greeting card you gave " +
                                 MessengerWriteGump::RecipientText(index) + u". Are you sure you want to do this?");
    } else if (part == 11 && a) {
        // Centred over the window: at 400 by 400 it is placed at 75, 125. Its id 11 returns to
        // OnQuestionAnswered with the typed text.
        new MessengerDescriptionGump(this, width / 2 - 125, height / 2 - 75, 250, 150, 11, a->name, a->description);
    }
}

bool MessengerAddressGump::OnQuestionAnswered(int32_t id, int32_t, const char16_t* text) {
    const int32_t index = addressList ? addressList->selectedIndex : -1;
    const AddressRecord* a = index >= 0 ? AddressBook::At(index) : nullptr;
    if (id == 9 && a) {
        // The command text is built from the entry before Remove takes that entry away.
        CGMSSock::SendCommand(5, AddressLine(a->address, a->name, a->description).c_str());
        AddressBook::Remove(index);
        // The stored index no longer stands for the deleted entry, so the selection is dropped.
        if (addressList) addressList->selectedIndex = -1;
        CGMSSock::SendCommand(9, u"");
    } else if (id == 11 && a && text) {
        std::u16string description = MailHeaderField(text);
        // One unit below FIELD leaves room for the closing zero; the entry's array must hold at
        // least FIELD units.
        if (description.size() > MailRecord::FIELD - 1) description.resize(MailRecord::FIELD - 1);
        {
            std::lock_guard<std::recursive_mutex> lock(MailLock());
            auto* entry = const_cast<AddressRecord*>(a);
            // Zeroed first because copy writes no terminator. Otherwise "miner" written over
            // "blacksmith" would read "minersmith".
            std::fill(std::begin(entry->description), std::end(entry->description), u'\0');
            description.copy(entry->description, description.size());
        }
        CGMSSock::SendCommand(3, (userAddress() + u" " + AddressLine(a->address, a->name, a->description)).c_str());
    }
    Resize(width, height);
    return true;
}

void MessengerAddressGump::BeforeDraw() {
    for (int type = 3; type < PARTS; ++type) SetPartEnabled(type, true);
    const AddressRecord* a = selectedEntry(*this);
    // Writing is offered only while no writing window is open, which is why opening or closing one
    // lays this window out again.
    SetPartEnabled(6, !ComposeWindowOpen() && a);
    // Special entries can be written to, but neither deleted nor given a new description.
    SetPartEnabled(9, a && !a->special);
    SetPartEnabled(11, a && !a->special);
}

void MessengerAddressGump::CloseSteps() {
    if (g_addresses.is(this)) g_addresses.reset();
    HTMLGump::CloseSteps();
}

// ---- The address picker ----

MessengerAddressPickGump::MessengerAddressPickGump(CGump* asking, int32_t px, int32_t py, int32_t w, int32_t h)
    : asker(asking) {
    nameTag = "MessengerAddressPickGump";
    if (CGump* old = g_picker.get()) old->Close();
    g_picker = GumpRef(this);
    title = u"Addresses";
    makeMinimisedFrame();
    minWidth = 400;
    minHeight = 200;
    addressList = new AddressListBox(this, nullptr);
    AddPart(2, 0);
    AddPart(0, 0);
    AddPart(3, 1);
    AddPart(4, 5);
    Place(px, py, w, h, nullptr);
}

MessengerAddressPickGump* MessengerAddressPickGump::Open() {
    return static_cast<MessengerAddressPickGump*>(g_picker.get());
}

void MessengerAddressPickGump::HandleButtonPress(int32_t part) {
    // Answering runs the asking window's code, which might close this picker, so a reference is
    // taken first and tested before Close.
    const GumpRef self(this);
    if (part == 3) {
        const int32_t index = addressList ? addressList->selectedIndex : -1;
        // An asking window that has gone, or no selection, means no answer is given; the picker
        // closes all the same.
        if (HTMLGump* window = AsMessengerGump(asker.get()); window && index >= 0 && AddressBook::At(index))
            window->OnQuestionAnswered(50, index, nullptr);
        if (self) Close();
    } else if (part == 4) {
        Close();
    }
}

void MessengerAddressPickGump::CloseSteps() {
    // An older picker that closes late must not clear the reference to its successor.
    if (g_picker.is(this)) g_picker.reset();
    HTMLGump::CloseSteps();
}
