#include "frontend/LogOut.h"

#include <memory>

#include "app/CallRecord.h"
#include "app/MainWindow.h"
#include "app/ServerConnection.h"
#include "app/multcli.h"
#include "chat/MailStore.h"
#include "frontend/LoginRecords.h"
#include "frontend/MainMenu.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "net/GMSSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "windows/PartyList.h"

void SendDisconnectAndClose(CClientSock& connection) {
    if (connection.isOpen()) {
        uint8_t bytes[8];
        PacketBuffer notice(bytes);
        PacketManager::BuildDisconnectNotice(notice);
        CClientSock::SendPacket(&connection, notice);
        connection.FlushSendBuffer();
    }
    connection.Close();
}

void LogOutToMainMenu() {
    CallRecord::note("LogOutToMainMenu");
    // The character's desktop, while its world still stands; nothing is reopened any more.
    CGumpManager::SaveDesktop();
    CGumpManager::ClearDesktopQueue();
    // 1-2. The disconnect notice on every connection, whose entries are unlinked now and
    // deleted after the poll pass (one of them may be the connection whose handler runs).
    CClientSock* main = CApp::gameConnection;
    bool mainOwned = false;
    while (ServerConnections::count() > 0) {
        ServerConnection* entry = ServerConnections::at(0);
        if (entry->connection) {
            mainOwned = mainOwned || entry->connection.get() == main;
            SendDisconnectAndClose(*entry->connection);
        }
        ServerConnections::remove(entry);
    }
    // A main connection that no entry owns (the one made at start-up) goes the same way.
    if (main && !mainOwned) SendDisconnectAndClose(*main);

    // 3-4. The flags of the front end.
    LoginSession.InWorld = false;
    LoginSession.LoginPending = false;
    LoginSession.AtFrontEnd = true;
    if (CGump* pointer = CGumpManager::pointerGump.get()) pointer->visible = 0;
    LoginSession.ShowShardInTitle = false;

    // 5. A new, unconnected game connection; the old one, when unowned, is retired by it.
    CApp::gameConnection = main && !mainOwned ? main : nullptr;
    ServerConnections::setMainConnection(new CClientSock);

    // 6. The world and every gump go (the gumps are freed after the dispatch).
    CApp::ResetWorld();
    CGumpManager::CloseAllGumps();

    // 7. The title and the choices of shard and character.
    SetMainWindowTitle("");
    LoginSession.ShardName[0] = '\0';
    LoginSession.PlayerName[0] = '\0';

    // 8. A new, unconnected GM-service connection; the mail store and the address book are
    // emptied.
    delete CApp::gmsConnection;
    MailStore::Clear();
    AddressBook::Clear();
    CApp::gmsConnection = new CGMSSock;
    MessengerUserNumber = -1;

    // 9-10. The front end's window, a cleared back buffer, the main menu and no party.
    if (!IsFullScreenActive()) SetMainWindowPos(0, 0, 640, 480);
    CApp::ClearBackBuffer();
    OpenMainMenu();
    PartyList::Reset();
}

void QuitToMainMenu() { LogOutToMainMenu(); }
