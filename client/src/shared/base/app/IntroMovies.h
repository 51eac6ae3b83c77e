// The intro movies and the web browser launch.
//
// PlayIntroMovies plays "music\intro.wve" (the in-house movie player, with the subtitles of the
// language section "intro") on the display, stopped by a key, a mouse button or the window
// coming back from minimised; then "music\intro.mpg" through the platform's media streams,
// its centre 640 x 480 at the top left when it is larger.
//
// OpenURLInBrowser opens a web page with the desktop's opener, "xdg-open", given the URL as its
// one argument. Only http and https addresses with a host and no control characters are
// opened: addresses come from servers.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kvp {
class MediaStream;
}
class RkPrimary;

// Plays the intro movies (when "ShowIntroAnim" is on or on the first launch).
void PlayIntroMovies();
// The movie player's frame callback: 1 to stop the movie, 0 to go on.
int MovieAbortCheck();
// The MPEG movie with its sound on the sound device; null (and a line on the standard output)
// when it cannot be opened.
std::unique_ptr<kvp::MediaStream> OpenMpegStream(const char* path);
// Shows its pictures on the primary at their times until the end, a key, a mouse button or
// the window coming back from minimised.
void PlayMpegStream(RkPrimary& primary, kvp::MediaStream& stream);

// 1 when the browser was started; 0 when the address is refused or the opener cannot start
// (then the box "Web browser not found!" is shown).
int OpenURLInBrowser(const char* url);
// The opener's process id, or -1 when it cannot be started.
int LaunchDefaultBrowser(const char* url);
// Starts a program with an argument vector and reaps it when it ends: its process id, or -1.
int LaunchProcess(const std::string& program, const std::vector<std::string>& args);
// Whether the address may be handed to the opener.
bool IsOpenableUrl(const char* url);
