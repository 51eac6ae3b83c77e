// The intro movies and the web browser launch.
//
// PlayIntroMovies plays "music\intro.wve" (the in-house movie player, with the subtitles of the
// language section "intro") on the display, stopped by a key, a mouse button or the window
// coming back from minimised. MPEG intro movies ("music\intro.mpg") are not played yet.
//
// OpenURLInBrowser opens a web page with the desktop's opener, "xdg-open", given the URL as its
// one argument. Only http and https addresses with a host and no control characters are
// opened: addresses come from servers.
#pragma once

#include <string>
#include <vector>

// Plays the intro movies (when "ShowIntroAnim" is on or on the first launch).
void PlayIntroMovies();
// The movie player's frame callback: 1 to stop the movie, 0 to go on.
int MovieAbortCheck();

// 1 when the browser was started; 0 when the address is refused or the opener cannot start
// (then the box "Web browser not found!" is shown).
int OpenURLInBrowser(const char* url);
// The opener's process id, or -1 when it cannot be started.
int LaunchDefaultBrowser(const char* url);
// Starts a program with an argument vector and reaps it when it ends: its process id, or -1.
int LaunchProcess(const std::string& program, const std::vector<std::string>& args);
// Whether the address may be handed to the opener.
bool IsOpenableUrl(const char* url);
