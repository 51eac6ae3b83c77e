// Value parsers of the configuration files: colours, numbers, server addresses, and the
// folder names made from player and shard names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A colour text to a 15-bit 5-5-5 value: "#rrggbb" (hex, any case; a missing or non-hex
// digit counts as 0), a text beginning with "-" as its integer value unchanged, or else a
// decimal number taken as 0xRRGGBB. Null gives 0.
int32_t ParseConfigColor(const char* text);

// A decimal integer read in the standard way: leading white space and a sign allowed,
// reading stops at the first other character, no digits give 0; saturates at the int range.
int32_t ParseConfigInt(const char* text);

// True for the form a.b.c.d,port: four decimal parts of one to three digits, each 0 to 255,
// separated by points, a comma, and a port of four or five digits from 1 to 65535.
bool IsNumericAddress(const char* text);
// Splits a text of the numeric form into its address (first part first) and port; false,
// with both left alone, for any other text.
bool ParseNumericAddress(const char* text, uint8_t address[4], uint16_t& port);

// Splits host,port at the comma (no comma: port 0) and resolves the host; a host with several
// addresses gives them in turn over successive calls. False, with address and port 0, when
// the host cannot be resolved.
bool ResolveHostPort(const char* text, uint8_t address[4], uint16_t& port);
// The two steps of ResolveHostPort apart, for a look-up made elsewhere: host,port split at the
// comma (no comma, or a port out of range: port 0), and the address taken of those a host gave
// (the next one at each call).
void SplitHostPort(const char* text, std::string& host, uint16_t& port);
uint32_t NextResolvedAddress(const std::vector<uint32_t>& found);

// Turns a name into a folder name, in place: the name is cut at every \ / : * ? " < > | and
// ".", each remaining piece followed by "_"; a final blank becomes "_"; at most 29 characters.
// A name made only of those characters becomes empty.
void SanitizeFolderName(std::string& text);
// SanitizeFolderName, with "_" in place of an empty result, so the name is always one
// folder inside its parent.
std::string SafeFolderComponent(const char* text);
