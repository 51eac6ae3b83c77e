// The log-out to the main menu: from the world or any screen of the login road the client goes
// back to its state right after start-up (no connection, no world, no window but a fresh main
// menu), keeping the account name, password and lists.
#pragma once

// Safe inside a button's or a box's callback: the gumps it closes are freed after the dispatch
// and the connections it drops are retired, not deleted at once.
void LogOutToMainMenu();
class CClientSock;
// Queues the disconnect notice, sends it within the flush's bound (a peer that stops reading
// cannot hold the client) and closes the socket; the object stays for its owner to retire.
void SendDisconnectAndClose(CClientSock& connection);
// The yes answer of the in-game quit question.
void QuitToMainMenu();
