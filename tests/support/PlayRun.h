// Runs of the whole program against the test shard's play mode: the sample installation with
// its login file (as kvsampleinstall writes it), kvshard --play as a child process on a free
// port of 127.0.0.1 keyed from that login file with the sample accounts, the login file then
// naming the shard's port, and the frames a client run saved read back for probes and review.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/SavedFrame.h"

namespace kvtest {

// The sample installation and its login file in folder, named in the settings store. Unless
// newPlayerDesktop, the sample account's two characters have played before: each has a saved
// desktop of the main window alone (640 x 480 at the screen's corner), so that a run sees the
// plain game view and not the windows the new-player desktop opens.
bool WritePlayInstall(const std::string& folder, bool newPlayerDesktop = false);

// Where the run clicks in the 640 x 480 window: Next on the shard list and on the character
// list, the shard list's first row (the play shard), the character list's first and second
// rows, and the point of the world view the right button walks toward (down and right of the
// player in the middle of the view: east on the map).
namespace PlayPoint {
constexpr int NEXT_X = 615, NEXT_Y = 450;
constexpr int SHARD_ROW_X = 280, SHARD_ROW_Y = 106;
constexpr int CHARACTER_ROW_X = 300, FIRST_CHARACTER_Y = 165, SECOND_CHARACTER_Y = 205;
constexpr int EAST_X = 420, EAST_Y = 315;
// A point of each login screen's own background, away from its controls: a click there must
// leave the screen's buttons and rows working.
constexpr int BACKGROUND_X = 620, BACKGROUND_Y = 240;
// The pause after each step's press: longer than a double click (which would ask for a path)
// and than a step takes to show (a press while one is shown does not step).
constexpr int STEP_PAUSE_MS = 900;
}  // namespace PlayPoint
// Headless script steps from the start to the character list, saving "menu.ppm" at the main
// menu, "shards.ppm" at the shard list and "characters.ppm" at the character list: the
// password (and with typeName the account name) typed, a click on the screen's background, Next,
// then a click on the shard list's background and Next on it (with clickShardRow a click on the
// shard's row instead).
std::string PlayLogInSteps(bool typeName, bool clickShardRow = false);
// A click on the background of the screen shown (PlayPoint::BACKGROUND).
std::string PlayBackgroundClick();
// Steps from the start into the world with the first character (PlayLogInSteps, then Next on
// the character list), "world.ppm" saved there.
std::string PlayIntoWorldSteps(bool typeName);
// Steps on from the character list: a click on its background, then Next plays the first character; "world.ppm" is saved in the
// world, then ten steps east (right-button presses toward PlayPoint::EAST) and "walked.ppm".
std::string PlayWalkSteps();

class PlayShardProcess {
public:
    PlayShardProcess() = default;
    ~PlayShardProcess();  // ends the shard when it still runs
    PlayShardProcess(const PlayShardProcess&) = delete;
    PlayShardProcess& operator=(const PlayShardProcess&) = delete;

    // Starts kvshard --play keyed from the installation's "login.cfg" with the accounts file;
    // its standard output and error go to files in outputFolder. Once it prints its port, the
    // login file's "LoginServer=" line names 127.0.0.1 and that port. False with a problem.
    // Options after the play mode's own (such as "--ping-echo") come last.
    bool start(const std::string& shardBinary, const std::string& installFolder, const std::string& accountsFile,
               const std::string& outputFolder, const std::vector<std::string>& options = {});
    uint16_t port() const { return m_port; }
    const std::string& problem() const { return m_problem; }
    // What the shard logged so far (its standard error), and a wait of up to ms for a text.
    std::string log() const;
    bool waitForLog(const std::string& text, int ms) const;
    // Ends the shard (a term signal) and waits for it; true when it had still been running.
    bool stop();

private:
    int m_pid = -1;
    uint16_t m_port = 0;
    std::string m_out, m_err, m_problem;
};

}  // namespace kvtest
