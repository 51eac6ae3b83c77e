// The entries of typed, macro and tool speech in front of the unicode speech sender: the
// checked 8-bit entry (through the speech-rate bucket) and the unchecked widening one.
#pragma once

// Sends the 8-bit text when the bucket allows it (its byte count is then added to the
// bucket); otherwise tells the player and queues it.
void SendSpeechText(const char* text, int length, int mode);
// Widens the text and sends it with no rate check and no cost.
void SendUnicodeSpeechFromAnsi(const char* text, int length, int mode);
