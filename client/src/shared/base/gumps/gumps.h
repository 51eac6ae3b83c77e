// The gump manager: the top-level gumps, their drawing pass, the desktop reopen queue. Gumps
// themselves are not built yet: the manager holds none, its per-frame update and the drawing
// pass note their calls (CallRecord), and the drawing pass presents the back buffer.
#pragma once

struct KVRect;

namespace CGumpManager {

// Logs "CGumpManager::startup(): begin.\n".
void startup();
// Logs "CGumpManager::shutdown(): begin.\n" and returns to the never-started state.
void shutdown();
bool isStarted();

// The per-frame update of every gump.
void Update();
// Draws every gump over the area of the back buffer and, with present set, presents the frame
// (PresentFrame).
void DrawAllGumps(const KVRect& area, int present);
// The desktop reopen queue: finished when nothing is left to reopen (always, while no desktop
// file has been read).
bool IsDesktopQueueFinished();
void ProcessDesktopQueue();
// Saves the desktop (the main window's destruction).
void SaveDesktop();
// Makes the drawing context again after a size change: a back buffer of the new size.
void RecreateDC();
// The modal waiting box with the text. No box is made yet: the call is noted and the text
// goes to the report log.
void OpenWaitingGump(const char* text);

}  // namespace CGumpManager
