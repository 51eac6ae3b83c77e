// The test shard's scripted mode: a server on the loopback that runs a fixed list of steps
// against one client connection (accept it, read the seed, expect packets, send packets in
// either mode, split a send, close) and stops at the first step that fails, naming the step
// and what came instead. Tests run it on a thread of its own; kvshard runs a script file.
//
// Script text: one step a line; blank lines and lines starting with '#' are skipped. HEX is
// bytes in hexadecimal, spaces allowed between them. MS is a deadline in milliseconds.
//   keys K1 K2 K3 K4 K5 K6 K7   the login keystream constants (decimal or 0x hex)
//   accept [MS]                 waits for the client's connection
//   seed [HEX4]                 reads the 4 seed bytes (and checks them when given); the
//                               ciphers of both directions are keyed from them
//   expect ID [MS] [HEX]        the next packet the client sends, deciphered per mode, has
//                               this id (and exactly these bytes when given)
//   send HEX                    one packet, plain in login mode, Huffman-coded and padded in
//                               game mode
//   split OFFSETS HEX           the same, its wire bytes sent in pieces cut at the offsets
//                               ("3,7,12"), with a pause between the pieces
//   raw HEX                     bytes sent as they stand
//   split-raw OFFSETS HEX       bytes sent as they stand, in pieces cut at the offsets
//   mode login|game|gms         the mode of both directions from here on; gms is the GM-service
//                               link's framing: UTF-16LE lines each ended by a 0 unit, no seed,
//                               no cipher
//   expect-line [MS] [= TEXT]   gms: the next line the client sends is TEXT (the rest of the
//                               step after "= "; \r, \n and \\ are escapes), or any line
//   send-line TEXT              gms: one line (escapes as above) and its 0 unit
//   slow CHUNK MS               from here on reads take at most CHUNK bytes, MS apart
//   wait MS                     a pause
//   drop                        closes the connection
//   expect-close [MS]           the client closes the connection (no more bytes come)
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/ShardCodec.h"

namespace shard {

struct Step {
    enum class Kind {
        Keys, Accept, Seed, Expect, Send, Split, Raw, SplitRaw, Mode, Slow, Wait, Drop, ExpectClose, ExpectLine, SendLine
    };
    Kind kind = Kind::Wait;
    std::string text;           // the step as written, for reports
    uint32_t ms = 5000;         // deadline or pause
    int id = -1;                // expect: the id (-1: any packet, for drivers that decide as they go)
    Bytes bytes;                // expect: the whole packet (empty: any); send/split/raw: what to send; seed
    std::vector<size_t> cuts;   // split: the offsets
    bool game = false;          // mode
    bool gms = false;           // mode
    std::u16string line;        // expect-line (empty with anyLine), send-line
    bool anyLine = false;       // expect-line without a text
    size_t chunk = 0;           // slow
    LoginKeys keys;             // keys
};

// Parses a script; false with the line number and the fault in error.
bool parseScript(const std::string& text, std::vector<Step>& steps, std::string& error);

class ScriptedShard {
public:
    ScriptedShard();
    ~ScriptedShard();  // waits for the run to end and closes every socket
    ScriptedShard(const ScriptedShard&) = delete;
    ScriptedShard& operator=(const ScriptedShard&) = delete;

    // Listens on the address (127.0.0.1 unless given; any of 127.0.0.0/8 is this machine too)
    // at the port (0: a free one); false on failure.
    bool listen(uint16_t port = 0, uint32_t address = 0x7F000001);
    uint16_t port() const { return m_port; }
    // A listener whose accepted connections take bytes in small amounts (a slow peer).
    void setReceiveBuffer(int bytes) { m_receiveBuffer = bytes; }

    // Runs the steps on this thread; true when every step passed.
    bool run(const std::vector<Step>& steps);
    // Runs them on a thread of its own; finish() waits for it and gives the result.
    void start(std::vector<Step> steps);
    bool finish();
    // Whether a run started by start() has ended.
    bool done() const { return m_done.load(); }

    // The first failure ("step 3 (expect 0x80): ..."), empty while none.
    const std::string& failure() const { return m_failure; }
    // The seed read by the seed step, and every packet the expect steps took, deciphered.
    uint32_t seed() const { return m_seed; }
    const std::vector<Bytes>& received() const { return m_received; }
    // Every line the expect-line steps took (gms mode), without the 0 unit.
    const std::vector<std::u16string>& receivedLines() const { return m_lines; }
    // Bytes read from the client in all, as they came.
    size_t wireBytesRead() const { return m_wireRead; }

    // Runs one step on this thread, for a driver that picks each step from what came before
    // (the play mode); false with the reason in why.
    bool runStep(const Step& step, std::string& why);
    void clearReceived() { m_received.clear(); }

private:
    bool fill(size_t want, uint32_t deadlineMs, std::string& why);
    uint8_t plainAt(size_t index);
    bool sendWire(const Bytes& wire, const std::vector<size_t>& cuts, std::string& why);
    Bytes encode(const Bytes& packet);

    int m_listener = -1;
    int m_peer = -1;
    uint16_t m_port = 0;
    int m_receiveBuffer = 0;
    LoginKeys m_keys;
    bool m_game = false;
    bool m_gms = false;
    std::vector<std::u16string> m_lines;
    uint32_t m_seed = 0;
    bool m_seeded = false;
    std::unique_ptr<LoginStream> m_loginIn;
    std::unique_ptr<GameStream> m_gameIn;
    std::unique_ptr<PadStream> m_padOut;
    // What came from the client: the bytes not yet taken, deciphered up to m_plainCount.
    Bytes m_in;
    size_t m_plainCount = 0;
    size_t m_readChunk = 0;
    uint32_t m_readPauseMs = 0;
    size_t m_wireRead = 0;
    std::vector<Bytes> m_received;
    std::string m_failure;
    std::thread m_thread;
    bool m_result = false;
    std::atomic<bool> m_done{false};
};

}  // namespace shard
