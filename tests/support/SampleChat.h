// The sample installation's chat: the language section "chat" (menu texts, prompts, the system
// texts of the numbered messages, the user-line formats and the command keywords, each keyword
// with its trailing character) and the chat windows' arts (minimised look and its alert mark,
// close, minimise, cancel and OK buttons with their pressed states).
#pragma once

#include <string>
#include <vector>

namespace kvtest {

class DataSetWriter;

// The texts of "chat.enu", by number.
std::vector<std::u16string> SampleChatStrings();
// Writes "chat.enu" into the folder.
bool WriteSampleChat(const std::string& folder);
// The chat arts the installation lacks.
void AddSampleChatArt(DataSetWriter& data);

// The faces of the arts, for the tests that look at their pixels.
inline constexpr unsigned short SAMPLE_CHAT_MINIMISED_FACE = 0x1D4A, SAMPLE_CHAT_ALERT = 0x7C00,
                                SAMPLE_CHAT_CLOSE_FACE = 0x5800, SAMPLE_CHAT_OK_FACE = 0x02A0;
inline constexpr int SAMPLE_CHAT_MINIMISED_WIDTH = 60, SAMPLE_CHAT_MINIMISED_HEIGHT = 30;

}  // namespace kvtest
