/*
 * Runs the two mail windows: one lists messages and one shows a single message, and both turn
 * button presses into server commands, question boxes or composer windows. A press that needs a
 * body which has not arrived fills one shared request slot and asks the server;
 * CarryOutPendingBody later finishes that action if its window is still open. Deletions go through
 * OnQuestionAnswered, which removes by store index and then refreshes the views. One reference per
 * window type tracks the open one, and each CloseSteps clears its own. Composer windows opened
 * from here take the size of the asking window.
 */
#include "chat/MailWindows.h"

#include <algorithm>

#include "app/UnicodeString.h"
#include "audio/SoundManager.h"
#include "chat/Compose.h"
#include "chat/MailStore.h"
#include "chat/MailViews.h"
#include "frontend/LoginRecords.h"
#include "gumps/HTMLBox.h"
#include "net/GMSSock.h"

namespace {

// There is a single slot, so a newer request replaces one still waiting and the earlier message's
// body then opens nothing.
PendingBody g_pending;
GumpRef g_list;
GumpRef g_read;

std::u16string numberText(int32_t n) {
    char16_t digits[16];
    return UnicodeItoa(n, digits, 10);
}

// A negative index stands for no selection, so callers can pass Selection() straight in and test
// the result for null.
const MailRecord* messageAt(int32_t index) { return index >= 0 ? MailStore::At(index) : nullptr; }

bool bodyArrived(const MailRecord* m) { return m && m->bodyLoaded && m->body; }

// Asks for the body of message index for the action, from the Messages or the Read window.
void askForBody(int32_t index, int32_t action, bool fromMessages) {
    const MailRecord* m = messageAt(index);
    if (!m) return;
    g_pending.action = action;
    // The message's number is kept rather than its index, because indexes shift when mail is
    // deleted before the body arrives. CarryOutPendingBody compares this number with that of the
    // arriving message.
    g_pending.number = m->number;
    g_pending.fromMessages = fromMessages ? 1 : 0;
    g_pending.fromRead = fromMessages ? 0 : 1;
    CGMSSock::SendCommand(6, numberText(m->number).c_str());
}

void openCompose(const CGump& from, int32_t action, int32_t index) {
    // The last two arguments carry the source message: 7 puts the index in the first and leaves
    // the other -1, 10 does the reverse. Pressing 10 on message 3 therefore passes -1, then 3.
    new MessengerComposeGump(5, 5, from.width, from.height, -1, action == 7 ? index : -1, action == 10 ? index : -1);
}

void openRead(int32_t index) {
    const MessengerListGump* list = MessengerListGump::Open();
    // The reading window copies the list window's size, or starts at 450 by 300 when no list is
    // open.
    const int32_t w = list ? list->width : 450, h = list ? list->height : 300;
    new MessengerReadGump(0, 0, w, h, index);
}

std::u16string greetingCardQuestion(const char16_t* name) {
    return u"This will permanently delete the greeting card you gave " + std::u16string(name ? name : u"") +
           u". Are you sure you want to do this?";
}

void deleteMessage(int32_t index) {
    const MailRecord* m = messageAt(index);
    if (!m) return;
    // The command goes out before Remove because its number is read from the record that Remove
    // takes away.
    CGMSSock::SendCommand(8, numberText(m->number).c_str());
    MailStore::Remove(index);
    CGumpManager::RefreshMessengerGumps();
}

}  // namespace

PendingBody& PendingBodyRequest() { return g_pending; }
void ResetPendingBody() { g_pending = PendingBody(); }

void CarryOutPendingBody(int32_t index) {
    const MailRecord* m = messageAt(index);
    // Only the body the action asked for carries it out, once.
    if (!m || g_pending.action < 0 || m->number != g_pending.number) return;
    // Work goes on from a copy, since the slot is cleared before a window opens and the reading
    // window's constructor also resets fromRead. Clearing first means a second arrival of the same
    // body does nothing, even if the asking window has gone in the meantime.
    const PendingBody p = g_pending;
    g_pending.action = -1;
    MessengerListGump* list = MessengerListGump::Open();
    MessengerReadGump* read = MessengerReadGump::Open();
    if (p.action == 7 || p.action == 10) {
        const CGump* asker = p.fromMessages && list ? static_cast<CGump*>(list)
                             : p.fromRead && read  ? static_cast<CGump*>(read)
                                                   : nullptr;
        if (!asker) return;
        new MessengerComposeGump(0, 0, asker->width, asker->height, -1, p.action == 7 ? index : -1,
                                 p.action == 10 ? index : -1);
    } else if (p.action == 49 && p.fromMessages && list) {
        new MessengerReadGump(0, 0, list->width, list->height, index);
    }
}

std::u16string AddressLine(const char16_t* address, const char16_t* name, const char16_t* description) {
    return u"<" + std::u16string(address) + u"> \"" + std::u16string(name) + u"\" (" + std::u16string(description) +
           u")";
}

void RemoveSenderAddress(int32_t messageIndex) {
    const MailRecord* m = messageAt(messageIndex);
    if (!m) return;
    // Stops at the first entry whose address matches exactly, upper and lower case being
    // different. The command text is built before Remove because it reads the entry's own strings.
    for (int32_t i = 0; i < AddressBook::Count(); ++i) {
        const AddressRecord* a = AddressBook::At(i);
        if (!a || std::u16string(a->address) != m->fromAddress) continue;
        CGMSSock::SendCommand(5, AddressLine(a->address, a->name, a->description).c_str());
        AddressBook::Remove(i);
        return;
    }
}

// ---- The Messages window ----

MessengerListGump::MessengerListGump(int32_t px, int32_t py, int32_t w, int32_t h) {
    nameTag = "MessengerListGump";
    ResetPendingBody();
    title = u"Messages";
    makeMinimisedFrame();
    minWidth = 400;
    minHeight = 300;
    // The list and the buttons must exist before Place, whose Resize and Layout give them their
    // rectangles. The anchors spread six buttons along the bottom in the order 12, 7, 9, 10, 8,
    // 13, while parts 0 to 2 get fixed places from their type.
    messageList = new MessageListBox(this, nullptr);
    AddPart(1, 0);
    AddPart(2, 0);
    AddPart(0, 0);
    AddPart(12, 1);
    AddPart(7, 6);
    AddPart(9, 7);
    AddPart(10, 8);
    AddPart(8, 9);
    AddPart(13, 5);
    g_list = GumpRef(this);
    Place(px, py, w, h, nullptr);
    PlaySoundIfOn(OPEN_SOUND, 0, 0);
}

MessengerListGump* MessengerListGump::Open() { return static_cast<MessengerListGump*>(g_list.get()); }

int32_t MessengerListGump::Selection() const { return messageList ? messageList->selectionFirst : -1; }

void MessengerListGump::HandleButtonPress(int32_t part) {
    const int32_t sel = Selection();
    const int32_t last = messageList ? messageList->selectionLast : -1;
    // Two different ends mean several messages are selected, which picks the plural question and
    // its own id (47 or 48) so that the answer knows to loop.
    const bool range = sel >= 0 && sel != last;
    const MailRecord* m = messageAt(sel);
    switch (part) {
        case 7:
        case 10:
            if (!m) return;
            if (bodyArrived(m)) openCompose(*this, part, sel);
            else askForBody(sel, part, true);
            return;
        case 49:
            if (!m) return;
            if (bodyArrived(m)) openRead(sel);
            else askForBody(sel, 49, true);
            return;
        case 8:
            if (range) AskMessengerQuestion(this, 47, u"Are you sure you want to delete these messages?");
            else AskMessengerQuestion(this, 8, u"Are you sure you want to delete this message?");
            return;
        case 9:
            if (range)
                AskMessengerQuestion(
                    this, 48, u"This will permanently delete all of these greeting cards. Are you sure you want to do this?");
            else AskMessengerQuestion(this, 9, greetingCardQuestion(m ? m->fromName : nullptr));
            return;
        case 12:
            new MessengerComposeGump(5, 5, width, height, -1, -1, -1);
            return;
        case 13:
            new MessengerAddressGump(width / 4, height / 4, width / 2, height / 2);
            return;
        default: return;
    }
}

bool MessengerListGump::OnQuestionAnswered(int32_t id, int32_t, const char16_t*) {
    const int32_t sel = Selection();
    const int32_t last = messageList ? messageList->selectionLast : -1;
    // A selection may run upwards, so the ends are sorted: first 4 and last 2 give lo 2 and hi 4.
    // With nothing selected lo is -1 and the loops below do not run.
    const int32_t lo = std::min(sel, last), hi = std::max(sel, last);
    switch (id) {
        case 8: deleteMessage(sel); break;
        case 47:
            // Deletes at lo each time instead of advancing, counting on the store to close the
            // gap: for 2 to 4 it removes index 2 three times. The messageAt test ends the loop
            // early if the store has become shorter.
            for (int32_t i = 0; lo >= 0 && i < hi - lo + 1 && messageAt(lo); ++i) deleteMessage(lo);
            break;
        case 9:
            if (!messageAt(sel)) break;
            // The address entry is looked up through the message, so it has to go before the
            // message does.
            RemoveSenderAddress(sel);
            MailStore::Remove(sel);
            CGumpManager::RefreshMessengerGumps();
            CGMSSock::SendCommand(9, u"");
            break;
        case 48:
            for (int32_t i = 0; lo >= 0 && i < hi - lo + 1 && messageAt(lo); ++i) {
                RemoveSenderAddress(lo);
                MailStore::Remove(lo);
                CGumpManager::RefreshMessengerGumps();
            }
            CGMSSock::SendCommand(9, u"");
            break;
        default: return true;
    }
    if (messageList) {
        // The old indexes no longer name the same messages, so the selection is dropped before
        // Resize lays the list out again.
        messageList->selectionFirst = messageList->selectionLast = -1;
    }
    Resize(width, height);
    return true;
}

void MessengerListGump::BeforeDraw() {
    // Everything is enabled first and then narrowed, so each draw reflects the present selection
    // and composer state instead of the last one. Types without a button are skipped by
    // SetPartEnabled.
    for (int type = 3; type < PARTS; ++type) SetPartEnabled(type, true);
    const bool composing = ComposeWindowOpen();
    const bool selected = messageAt(Selection()) != nullptr;
    SetPartEnabled(7, !composing && selected);
    SetPartEnabled(10, !composing && selected);
    SetPartEnabled(9, selected);
    SetPartEnabled(8, messageList && Selection() >= 0 && selected);
    SetPartEnabled(12, !composing);
}

void MessengerListGump::CloseSteps() {
    // The reference is dropped first, so Open() no longer returns this window while the composer
    // and reading windows that depend on it are closed. The base steps run last.
    if (g_list.is(this)) g_list.reset();
    ResetPendingBody();
    CloseComposeWindows();
    if (MessengerReadGump* read = MessengerReadGump::Open()) read->Close();
    CGMSSock::SendCommand(13, u"");
    HTMLGump::CloseSteps();
}

// ---- The Read Message window ----

MessengerReadGump::MessengerReadGump(int32_t px, int32_t py, int32_t w, int32_t h, int32_t index) {
    nameTag = "MessengerReadGump";
    // One reading window exists at a time; the old one must close before g_read is pointed at the
    // new one.
    if (MessengerReadGump* old = Open()) old->Close();
    // A request made by the previous reading window must not open a composer on behalf of this
    // one.
    g_pending.fromRead = 0;
    title = u"Read Message";
    value = index;
    makeMinimisedFrame();
    minWidth = 450;
    minHeight = 300;
    showTo = showFrom = showDate = showSubject = 1;
    const MailRecord* m = messageAt(index);
    // A message without a recipient name shows the player's own account name in the To row.
    if (m && m->toName[0]) {
        toValue = m->toName;
    } else {
        toValue = WidenGMSText(LoginSession.AccountName);
    }
    if (m) {
        fromValue = m->fromName;
        dateValue = m->dateText;
        subjectValue = m->subject;
    }
    content = new HTMLBox(this, 0, m && m->toName[0] ? 66 : 2, 0, 1);
    content->SetHTML(m && m->body ? m->body->c_str() : u"", 0);
    content->clearOnFirstTouch = 0;
    AddPart(1, 0);
    AddPart(2, 0);
    AddPart(0, 0);
    AddPart(7, 1);
    AddPart(10, 3);
    AddPart(8, 4);
    AddPart(9, 5);
    g_read = GumpRef(this);
    Place(px, py, w, h, nullptr);
    if (m) {
        const int32_t number = m->number;
        {
            // The lock covers just the change of the flag and is released before the command and
            // the refresh. The command text is the number followed by 1, so message 12 sends "12
            // 1".
            std::lock_guard<std::recursive_mutex> lock(MailLock());
            const_cast<MailRecord*>(m)->read = 1;
        }
        CGMSSock::SendCommand(14, (numberText(number) + u" 1").c_str());
        CGumpManager::RefreshMessengerGumps();
    }
}

MessengerReadGump* MessengerReadGump::Open() { return static_cast<MessengerReadGump*>(g_read.get()); }

void MessengerReadGump::HandleButtonPress(int32_t part) {
    const MailRecord* m = messageAt(value);
    switch (part) {
        case 7:
        case 10:
            if (!m) return;
            if (bodyArrived(m)) openCompose(*this, part, value);
            else askForBody(value, part, false);
            return;
        case 8: AskMessengerQuestion(this, 8, u"Are you sure you want to delete this message?"); return;
        case 9: AskMessengerQuestion(this, 9, greetingCardQuestion(m ? m->fromName : nullptr)); return;
        default: return;
    }
}

// On deletion it returns false, since Close already takes the asking box along. Any other id
// returns true, which lets the box close and keeps this window open.
bool MessengerReadGump::OnQuestionAnswered(int32_t id, int32_t, const char16_t*) {
    if (id == 8) {
        deleteMessage(value);
    } else if (id == 9) {
        if (messageAt(value)) {
            RemoveSenderAddress(value);
            MailStore::Remove(value);
            CGumpManager::RefreshMessengerGumps();
            CGMSSock::SendCommand(9, u"");
        }
    } else {
        return true;
    }
    // The list window is laid out again at its own size so that its rows no longer include the
    // removed message.
    if (MessengerListGump* list = MessengerListGump::Open()) list->Resize(list->width, list->height);
    // Closing this window closes the asking box, its child, with it; both are freed after the
    // dispatch, so the box's button handling returns safely.
    Close();
    return false;
}

void MessengerReadGump::BeforeDraw() {
    for (int type = 3; type < PARTS; ++type) SetPartEnabled(type, true);
    SetPartEnabled(7, !ComposeWindowOpen());
    SetPartEnabled(10, !ComposeWindowOpen());
}

void MessengerReadGump::CloseSteps() {
    if (g_read.is(this)) g_read.reset();
    // A body that arrives after this window has closed finds no asking window, so
    // CarryOutPendingBody clears the request and opens nothing.
    g_pending.fromRead = 0;
    HTMLGump::CloseSteps();
}
