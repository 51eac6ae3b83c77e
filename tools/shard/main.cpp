// kvshard: the local test shard. In scripted mode it listens on 127.0.0.1, runs one script
// against the first client that connects, and ends with 0 when every step passed.
//
//   kvshard --script FILE [--port N]
//   kvshard --play ...       (the play mode: see PlayMode.h)
//
// Once it listens it prints "port N" on standard output (N the port, a free one for 0), so
// that the caller can point the client at it. A failed step is printed on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "PlayMode.h"
#include "support/ScriptedShard.h"

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--play") == 0) return shard::playMain(argc, argv);
    const char* scriptFile = nullptr;
    unsigned long port = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            scriptFile = argv[++i];
        } else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            char* end = nullptr;
            port = std::strtoul(argv[++i], &end, 10);
            if (!end || *end || port > 65535) {
                std::fprintf(stderr, "kvshard: the port %s is not a port number\n", argv[i]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: kvshard --script FILE [--port N]\n");
            return 2;
        }
    }
    if (!scriptFile) {
        std::fprintf(stderr, "usage: kvshard --script FILE [--port N]\n");
        return 2;
    }
    std::ifstream in(scriptFile, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "kvshard: cannot read the script %s\n", scriptFile);
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<shard::Step> steps;
    std::string error;
    if (!shard::parseScript(text.str(), steps, error)) {
        std::fprintf(stderr, "kvshard: %s: %s\n", scriptFile, error.c_str());
        return 2;
    }
    shard::ScriptedShard server;
    if (!server.listen(uint16_t(port))) {
        std::fprintf(stderr, "kvshard: cannot listen on 127.0.0.1:%lu\n", port);
        return 2;
    }
    std::printf("port %u\n", unsigned(server.port()));
    std::fflush(stdout);
    if (!server.run(steps)) {
        std::fprintf(stderr, "kvshard: %s\n", server.failure().c_str());
        return 1;
    }
    std::printf("passed %zu steps\n", steps.size());
    return 0;
}
