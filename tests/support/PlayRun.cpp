/*
 * Prepares an installation, writes the headless scripts that play through it, and runs the shard
 * they connect to. The scripts are plain text built from the PlayPoint positions, and they wait on
 * window titles before saving frames. PlayShardProcess spawns the shard, learns its port from its
 * output file and puts that port into the login file, so start must succeed before a client uses
 * the installation.
 */
#include "support/PlayRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "support/ClientInstall.h"
#include "support/DesktopFile.h"
#include "support/SampleLogin.h"
#include "support/TempDir.h"

extern char** environ;

namespace kvtest {

bool WritePlayInstall(const std::string& folder, bool newPlayerDesktop) {
    if (!WriteClientInstallAt(folder, false) || !WriteSampleLoginFile(folder)) return false;
    // Without saved desktops the characters count as new, so nothing more is written.
    if (newPlayerDesktop) return true;
    const struct {
        const char* name;
        uint32_t serial;
    } characters[] = {{"Aldric", 1}, {"Brenna", 2}};
    for (const auto& c : characters) {
        const std::string at = folder + "/Desktop/tester/Kestravel Test/" + c.name;
        std::error_code error;
        std::filesystem::create_directories(at, error);
        DesktopFileWriter desktop(c.serial);
        desktop.mainWindow({0, 0, 0, 0, 640, 480}, 0);
        // The folder's error code is checked here together with the write, so either failure ends
        // the setup.
        if (error || !writeFile(at + "/desktop.kvs", desktop.bytes())) return false;
    }
    return true;
}

std::string PlayBackgroundClick() {
    return "click left " + std::to_string(PlayPoint::BACKGROUND_X) + " " + std::to_string(PlayPoint::BACKGROUND_Y) +
           "\nwait 200\n";
}

std::string PlayLogInSteps(bool typeName, bool clickShardRow) {
    // The trailing newline ends whichever click or move command this is appended to.
    const std::string atNext = std::to_string(PlayPoint::NEXT_X) + " " + std::to_string(PlayPoint::NEXT_Y) + "\n";
    // After a click on the row the pointer rests on Next, as after a click on Next, so that the
    // character list shows the same either way.
    const std::string next =
        PlayBackgroundClick() + (clickShardRow ? "click left " + std::to_string(PlayPoint::SHARD_ROW_X) + " " +
                                                     std::to_string(PlayPoint::SHARD_ROW_Y) + "\nmouse-move " + atNext
                                               : "click left " + atNext);
    std::string s = "advance 200\nsave-frame menu.ppm\n";
    // The password field has the focus; Tab moves it to the name and back.
    if (typeName) s += "key Tab\nchar tester\nkey Tab\n";
    s += "char tarnwick\n" + PlayBackgroundClick() + "click left " + atNext;
    // The title names the account once the shard list has come, and the shard once the
    // character list has.
    s += "wait-title 10000 tester\nwait 500\nsave-frame shards.ppm\n" + next;
    s += "wait-title 10000 (Kestravel\nwait 500\nsave-frame characters.ppm\n";
    return s;
}

std::string PlayIntoWorldSteps(bool typeName) {
    // The log-in steps end at the character list, where the same Next position now plays the first
    // character.
    return PlayLogInSteps(typeName) + "click left " + std::to_string(PlayPoint::NEXT_X) + " " +
           std::to_string(PlayPoint::NEXT_Y) + "\nwait-title 15000 Aldric (\nwait 1000\nsave-frame world.ppm\n";
}

// Expects the character list to be on screen already; it does not log in itself.
std::string PlayWalkSteps() {
    const std::string at = std::to_string(PlayPoint::EAST_X) + " " + std::to_string(PlayPoint::EAST_Y) + "\n";
    std::string s = PlayBackgroundClick() + "click left " + std::to_string(PlayPoint::NEXT_X) + " " +
                    std::to_string(PlayPoint::NEXT_Y) + "\n";
    s += "wait-title 15000 Aldric (\nwait 1000\nsave-frame world.ppm\n";
    // A right press released at once is one step.
    const std::string pause = "wait " + std::to_string(PlayPoint::STEP_PAUSE_MS) + "\n";
    // The pointer is moved, pressed and released at the same point. With a pause of 900 ms, the
    // ten steps take at least nine seconds.
    for (int i = 0; i < 10; ++i) s += "mouse-move " + at + "mouse-down right " + at + "mouse-up right " + at + pause;
    s += "wait 1000\nsave-frame walked.ppm\n";
    return s;
}

PlayShardProcess::~PlayShardProcess() { stop(); }

bool PlayShardProcess::start(const std::string& shardBinary, const std::string& installFolder,
                             const std::string& accountsFile, const std::string& outputFolder,
                             const std::vector<std::string>& options) {
    const std::string loginFile = installFolder + "/login.cfg";
    m_out = outputFolder + "/shard.out";
    m_err = outputFolder + "/shard.log";
    std::vector<std::string> args = {shardBinary, "--play", "--keys", loginFile, "--accounts", accountsFile};
    args.insert(args.end(), options.begin(), options.end());
    // These pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // list ends with the null that posix_spawn requires.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Truncating the output file drops a port line left by an earlier run in the same folder,
    // which the search below would otherwise find.
    posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, shardBinary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        m_problem = "kvshard did not start";
        return false;
    }
    // Kept before the port is known, so that the destructor also ends a shard whose start fails
    // later on.
    m_pid = pid;
    // The port line comes once the shard listens.
    const std::regex portLine("(^|\n)port ([0-9]+)\n");
    // 200 tries 25 ms apart give the shard about five seconds.
    for (int i = 0; i < 200 && m_port == 0; ++i) {
        std::smatch m;
        const std::string out = readFile(m_out);
        if (std::regex_search(out, m, portLine)) m_port = uint16_t(std::stoul(m[2].str()));
        else std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (m_port == 0) {
        m_problem = "kvshard printed no port: " + log();
        return false;
    }
    // The shard was given this same file for its keys, so the file is changed only after the port
    // line shows that the shard is up.
    std::string login = readFile(loginFile);
    const size_t at = login.find("LoginServer=");
    if (at == std::string::npos) {
        m_problem = "the login file has no login server line";
        return false;
    }
    const size_t end = login.find('\n', at);
    // The replacement stops short of the newline, leaving the following lines as they were; a last
    // line without one is replaced to the end of the file.
    login.replace(at, (end == std::string::npos ? login.size() : end) - at,
                  "LoginServer=127.0.0.1," + std::to_string(m_port));
    if (!writeFile(loginFile, login)) {
        m_problem = "the login file cannot be written";
        return false;
    }
    return true;
}

std::string PlayShardProcess::log() const { return m_err.empty() ? std::string() : readFile(m_err); }

bool PlayShardProcess::waitForLog(const std::string& text, int ms) const {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // The log is read before the time is checked, so even a wait of 0 ms looks once.
        if (log().find(text) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() >= limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool PlayShardProcess::stop() {
    if (m_pid <= 0) return false;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs. If it has already ended, this
    // call collects its status and no signal is sent.
    const bool running = waitpid(m_pid, &status, WNOHANG) == 0;
    if (running) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, &status, 0);
    }
    // Forgetting the pid makes a second stop, such as the destructor's, return false without
    // signalling a process that may have reused the number.
    m_pid = -1;
    return running;
}

}  // namespace kvtest
