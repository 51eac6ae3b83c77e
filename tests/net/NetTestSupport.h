// The connection tests' common ground: a started headless platform with login keystream
// constants, an empty connection list, and helpers to add connections and poll them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/CallRecord.h"
#include "app/ServerConnection.h"
#include "app/WinMain.h"
#include "app/config.h"
#include "app/multcli.h"
#include "frontend/LoginRecords.h"
#include "gumps/gumps.h"
#include "net/ClientSock.h"
#include "platform/Platform.h"
#include "platform/Sockets.h"
#include "support/IndexedFileWriter.h"
#include "support/ScriptedShard.h"
#include "support/ShardCodec.h"
#include "support/TestInstall.h"

namespace nettest {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint32_t kOwnAddress = 0x0A0B0C0D;

struct KeySet {
    uint32_t k[7];
};
constexpr KeySet kKeysA = {{0x1357, 0x2468, 0xA5A5, 0x0F0F, 0x12345678u, 0x9ABCDEF0u, 0x0BADF00Du}};
constexpr KeySet kKeysB = {{0xFFFF, 0x0001, 0x8000, 0x7FFF, 0xFFFFFFFFu, 0x00000001u, 0x80000000u}};

// The constants as the login server file holds them, and as the shard's script step.
inline std::string clientKeyText(const KeySet& keys) {
    std::string text = "LoginServer=127.0.0.1,2593\n";
    char line[64];
    for (int i = 0; i < 7; ++i) {
        std::snprintf(line, sizeof line, "LoginKey%d=0x%X\n", i + 1, keys.k[i]);
        text += line;
    }
    return text;
}
inline std::string shardKeyStep(const KeySet& keys) {
    std::string text = "keys";
    char word[16];
    for (uint32_t k : keys.k) {
        std::snprintf(word, sizeof word, " %u", k);
        text += word;
    }
    return text + "\n";
}

// Hex text (blanks ignored) to bytes.
inline std::vector<uint8_t> hexBytes(const std::string& text) {
    std::vector<uint8_t> out;
    std::string digits;
    for (char c : text)
        if (c != ' ') digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return out;
}

inline std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X", v);
        out += b;
    }
    return out;
}

// Big-endian fields of a packet written in a test, through the shared writers.
inline void be16(std::vector<uint8_t>& b, uint16_t v) {
    std::string field;
    kvtest::appendBE16(field, v);
    b.insert(b.end(), field.begin(), field.end());
}
inline void be32(std::vector<uint8_t>& b, uint32_t v) {
    std::string field;
    kvtest::appendBE32(field, v);
    b.insert(b.end(), field.begin(), field.end());
}

// A loopback port that nothing listens on, and a login server file's address of a port.
inline uint16_t closedPort() {
    shard::ScriptedShard closed;
    EXPECT_TRUE(closed.listen());
    return closed.port();
}
inline std::string serverText(uint16_t port) { return "127.0.0.1," + std::to_string(port); }

// A shard script parsed; a fault fails the test.
inline std::vector<shard::Step> script(const std::string& text) {
    std::vector<shard::Step> steps;
    std::string error;
    EXPECT_TRUE(shard::parseScript(text, steps, error)) << error;
    return steps;
}

// A 32-bit value as its 4 bytes on the wire, most significant first, in hexadecimal.
inline std::string seedHex(uint32_t seed) {
    return hex({uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8), uint8_t(seed)});
}

// The handler names noted, in order (other notes left out).
// The walk acknowledgement's handler is seen by its call into the walking.
constexpr const char* kWalkAckNote = "WalkManager::OnWalkAck";

inline std::vector<std::string> handlerNotes(const std::vector<std::string>& notes) {
    std::vector<std::string> out;
    for (const std::string& n : notes)
        if (n.rfind("PacketManager::Handle", 0) == 0 || n.rfind("Handle", 0) == 0 || n == "OpenProfileGump" ||
            n == kWalkAckNote)
            out.push_back(n);
    return out;
}

inline int countOf(const std::vector<std::string>& notes, const std::string& name) {
    int n = 0;
    for (const std::string& s : notes) n += s == name;
    return n;
}

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvp::start("headless"));
        // Handlers that read data files (file patches, language sections) start the file
        // layer, which needs an installation.
        process = std::make_unique<kvtest::IsolatedProcess>();
        install = std::make_unique<kvtest::TestInstall>(*process);
        ServerConnections::clear();
        CApp::gameConnection = nullptr;
        CApp::connectionSeed = 0;
        CApp::quiet = 0;
        for (uint8_t& part : Config.editServerAddress) part = 0;
        LoginSession = LoginSessionRecord();
        ResetConnectionState();
        CGumpManager::shutdown();
        kvp::sockets::setOwnIPv4(kOwnAddress);
        ASSERT_TRUE(SetLoginKeyConstants(clientKeyText(kKeysA)));
        CallRecord::enable(true);
    }
    void TearDown() override {
        CallRecord::setObserver(nullptr);
        CallRecord::enable(false);
        if (CApp::gameConnection && !ServerConnections::entryOf(CApp::gameConnection)) delete CApp::gameConnection;
        CApp::gameConnection = nullptr;
        ServerConnections::clear();
        CGumpManager::shutdown();
        ForgetLoginKeyConstants();
        kvp::sockets::setOwnIPv4(0);
        install.reset();
        process.reset();
        kvp::stop();
    }

    std::unique_ptr<kvtest::IsolatedProcess> process;
    std::unique_ptr<kvtest::TestInstall> install;

    // A connection with an entry of its own; main makes it the main connection.
    static CClientSock* addConnection(const std::string& name, bool main) {
        auto entry = std::make_unique<ServerConnection>();
        entry->name = name;
        entry->connection = std::make_unique<CClientSock>();
        CClientSock* connection = entry->connection.get();
        ServerConnections::add(std::move(entry));
        if (main) CApp::gameConnection = connection;
        return connection;
    }

    // Runs poll passes until done() holds or five seconds of real time have passed.
    template <typename Done>
    static bool pollUntil(Done done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            PollServerConnections();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
};

}  // namespace nettest
