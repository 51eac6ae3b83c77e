// The login keystream: what the client sends while a connection is in login mode is XORed
// byte by byte with the low byte of a pair of 32-bit registers that step after every byte.
// The registers start from the connection seed and seven constants shared with the login
// server. The constants are key material: they come from the configuration file and are never
// written into the program or its log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct LoginKeyConstants {
    // "LoginKey1" to "LoginKey4": the 16-bit constants that derive the registers from the seed.
    uint16_t seedKey[4] = {};
    // "LoginKey5" to "LoginKey7": the 32-bit constants of the step.
    uint32_t stepKey[3] = {};
};

// Reads the seven directives "LoginKey1" to "LoginKey7" out of configuration text in the
// configuration file's form (one directive a line, the name, "=" and the value; names compared
// without regard to case; other lines skipped; a later line for the same name wins). Values are
// decimal or hexadecimal with "0x". Gives false, with a report naming the directive but never
// its value, when one is missing, is not a number or does not fit its width; `out` is then
// left unchanged.
bool ReadLoginKeyConstants(std::string_view configText, LoginKeyConstants& out);

class LoginCipher {
public:
    // Sets the registers from the seed (host order) and the constants.
    void Init(uint32_t seed, const LoginKeyConstants& constants);
    // Enciphers n bytes from source into target, in order, stepping the registers after each
    // byte. source and target may be the same.
    void Crypt(const uint8_t* source, uint8_t* target, size_t n);

    uint32_t register1() const { return m_register1; }
    uint32_t register2() const { return m_register2; }

private:
    uint32_t m_register1 = 0;
    uint32_t m_register2 = 0;
    uint32_t m_step[3] = {};
};
