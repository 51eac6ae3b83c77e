// kvshard: the local test shard. In scripted mode it listens on 127.0.0.1, runs one script
// against the first client that connects, and ends with 0 when every step passed.
//
//   kvshard --script FILE [--port N] [--game-script FILE] [--keys-from FILE]
//   kvshard --play ...       (the play mode: see PlayMode.h)
//
// Once it listens it prints "port N" on standard output (N the port, a free one for 0), so
// that the caller can point the client at it. A failed step is printed on standard error.
//
// With --game-script a second listener, the game server of a login, runs that script on a
// free port of its own ("game-port N" is printed after the first line); in the first script
// the text {game-port} stands for that port as four hexadecimal digits, so that its relay
// packet can name it. With --keys-from the seven login keystream constants ("LoginKey1" to
// "LoginKey7") are read out of that file (the client's login server file) and set before the
// first step of each script.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "PlayMode.h"
#include "support/ScriptedShard.h"

namespace {

bool readFile(const char* name, std::string& text) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// A script file parsed, after its placeholders are filled; false with a report.
bool loadScript(const char* name, const std::string& gamePort, const shard::LoginKeys* keys,
                std::vector<shard::Step>& steps) {
    std::string text;
    if (!readFile(name, text)) {
        std::fprintf(stderr, "kvshard: cannot read the script %s\n", name);
        return false;
    }
    const std::string placeholder = "{game-port}";
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at))
        text.replace(at, placeholder.size(), gamePort);
    std::string error;
    if (!shard::parseScript(text, steps, error)) {
        std::fprintf(stderr, "kvshard: %s: %s\n", name, error.c_str());
        return false;
    }
    if (keys) {
        shard::Step step;
        step.kind = shard::Step::Kind::Keys;
        step.text = "keys (from the login server file)";
        step.keys = *keys;
        steps.insert(steps.begin(), step);
    }
    return true;
}

int usage() {
    std::fprintf(stderr, "usage: kvshard --script FILE [--port N] [--game-script FILE] [--keys-from FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--play") == 0) return shard::playMain(argc, argv);
    const char* scriptFile = nullptr;
    const char* gameScriptFile = nullptr;
    const char* keysFile = nullptr;
    unsigned long port = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            scriptFile = argv[++i];
        } else if (std::strcmp(argv[i], "--game-script") == 0 && i + 1 < argc) {
            gameScriptFile = argv[++i];
        } else if (std::strcmp(argv[i], "--keys-from") == 0 && i + 1 < argc) {
            keysFile = argv[++i];
        } else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            if (!shard::parsePortArgument(argv[++i], port)) return 2;
        } else {
            return usage();
        }
    }
    if (!scriptFile) return usage();

    shard::LoginKeys keys;
    if (keysFile) {
        std::string text;
        if (!readFile(keysFile, text) || !shard::readLoginKeys(text, keys)) {
            std::fprintf(stderr, "kvshard: %s holds no seven login keystream constants\n", keysFile);
            return 2;
        }
    }
    const shard::LoginKeys* givenKeys = keysFile ? &keys : nullptr;

    // The game listener first, so that the login script can name its port.
    shard::ScriptedShard game;
    std::vector<shard::Step> gameSteps;
    char gamePort[8] = "";
    if (gameScriptFile) {
        if (!loadScript(gameScriptFile, "", givenKeys, gameSteps)) return 2;
        if (!game.listen()) {
            std::fprintf(stderr, "kvshard: cannot listen for the game server\n");
            return 2;
        }
        std::snprintf(gamePort, sizeof gamePort, "%04X", unsigned(game.port()));
    }
    std::vector<shard::Step> steps;
    if (!loadScript(scriptFile, gamePort, givenKeys, steps)) return 2;

    shard::ScriptedShard server;
    if (!server.listen(uint16_t(port))) {
        std::fprintf(stderr, "kvshard: cannot listen on 127.0.0.1:%lu\n", port);
        return 2;
    }
    std::printf("port %u\n", unsigned(server.port()));
    if (gameScriptFile) {
        std::printf("game-port %u\n", unsigned(game.port()));
        game.start(gameSteps);
    }
    std::fflush(stdout);
    const bool loginPassed = server.run(steps);
    if (!loginPassed) std::fprintf(stderr, "kvshard: %s\n", server.failure().c_str());
    bool gamePassed = true;
    if (gameScriptFile) {
        gamePassed = game.finish();
        if (!gamePassed) std::fprintf(stderr, "kvshard: game server: %s\n", game.failure().c_str());
    }
    if (!loginPassed || !gamePassed) return 1;
    std::printf("passed %zu steps\n", steps.size() + gameSteps.size());
    return 0;
}
