// The login records: their start values, texts cut to their capacity, the lists rebuilt whole,
// the application's login names reaching the session, and a return to the main menu.
#include "frontend/LoginRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/multcli.h"

namespace {

// Covers the login records, which are globals shared by the whole process. The fixture resets them
// before a test, so it starts from known values, and again afterwards, so nothing it wrote reaches
// a later test. The tests write the records directly, through CopyLoginText or through the names
// in CApp, then read them back. The two clearing calls are kept apart: ClearLoginForMainMenu drops
// login flags, while FreeLoginRecordServerLists empties the server list.
class LoginRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLoginRecords(); }
    void TearDown() override { ResetLoginRecords(); }
};

TEST_F(LoginRecordsTest, TheRecordsStartEmptyButForThePlayerNameTheHuesAndTheFrontEnd) {
    LoginSession.InWorld = true;
    LoginSession.AtFrontEnd = false;
    LoginSession.SpeechHue = 1;
    LoginSession.ClientLoginCounter = 7;
    std::strcpy(LoginSession.AccountName, "someone");
    std::strcpy(CharacterListInfo.CharacterNames[2], "Wren");
    ServerListInfo.Entries.resize(3);
    CharacterListInfo.CityCount = 2;
    CharacterListInfo.CityIndexes = {0, 1};
    CharacterListInfo.CityTexts = {"a: b", "c: d"};
    NewCharacter.ShardIndex = 4;
    ResetLoginRecords();

    EXPECT_STREQ(LoginSession.PlayerName, "KV Player");
    EXPECT_EQ(LoginSession.SpeechHue, 995);
    EXPECT_EQ(LoginSession.EmoteHue, 995);
    EXPECT_TRUE(LoginSession.AtFrontEnd);
    EXPECT_FALSE(LoginSession.InWorld);
    EXPECT_FALSE(LoginSession.LoginPending);
    EXPECT_FALSE(LoginSession.ShowShardInTitle);
    EXPECT_EQ(LoginSession.ClientLoginCounter, 0);
    EXPECT_STREQ(LoginSession.AccountName, "");
    EXPECT_STREQ(LoginSession.ShardName, "");
    // The loop includes slot 2, which held "Wren" before the reset.
    for (const auto& name : CharacterListInfo.CharacterNames) EXPECT_STREQ(name, "");
    EXPECT_EQ(ServerListInfo.Count(), 0);
    EXPECT_EQ(CharacterListInfo.CityCount, 0);
    EXPECT_TRUE(CharacterListInfo.CityTexts.empty());
    EXPECT_EQ(NewCharacter.ShardIndex, 0);
}

TEST_F(LoginRecordsTest, TextsAreCutToTheirCapacityOnCopy) {
    const std::string longText(80, 'x');
    struct Case {
        const char* what;
        // One less than the array's size, because the terminator takes the last place: the 60
        // bytes of AccountLastName keep 59 characters.
        size_t kept;
        std::string got;
    };
    CopyLoginText(LoginSession.AccountName, longText.c_str());
    CopyLoginText(LoginSession.AccountLastName, longText.c_str());
    CopyLoginText(LoginSession.ShardName, longText.c_str());
    LoginSession.CharacterPassword = longText.c_str();
    ServerListEntry entry;
    entry.Name = longText.c_str();
    // The table holds std::string copies made here, so the later writes to ShardName do not change
    // what the cases compare.
    const Case cases[] = {
        {"account name", 31, LoginSession.AccountName},
        {"account last name", 59, LoginSession.AccountLastName},
        {"shard name", 15, LoginSession.ShardName},
        {"character password", 31, LoginSession.CharacterPassword.c_str()},
        {"server name", 15, entry.Name.c_str()},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, std::string(c.kept, 'x')) << c.what;
    // A shorter text clears what a longer one left behind.
    CopyLoginText(LoginSession.ShardName, "Moss");
    EXPECT_STREQ(LoginSession.ShardName, "Moss");
    // The terminator of "Moss" is at index 4, where a string comparison stops. Index 5 held an 'x'
    // from the long text, so this shows that the copy clears the rest of the array as well.
    EXPECT_EQ(LoginSession.ShardName[5], '\0');
    // A null source counts as an empty text and clears the field.
    CopyLoginText(LoginSession.ShardName, nullptr);
    EXPECT_STREQ(LoginSession.ShardName, "");
}

TEST_F(LoginRecordsTest, TheApplicationsLoginNamesAreTheSessionsFields) {
    // Nothing is copied between these writes and the reads below, so they pass only if both names
    // reach the same storage.
    std::strcpy(CApp::accountName, "wanderer");
    std::strcpy(CApp::accountPassword, "pw");
    std::strcpy(CApp::name, "Moth");
    CApp::characterSlot = 3;
    CApp::speechHue = 12;
    CApp::emoteHue = 34;
    EXPECT_STREQ(LoginSession.AccountName, "wanderer");
    EXPECT_STREQ(LoginSession.AccountPassword, "pw");
    EXPECT_STREQ(LoginSession.PlayerName, "Moth");
    EXPECT_EQ(LoginSession.SelectedSlot, 3);
    EXPECT_EQ(LoginSession.SpeechHue, 12);
    EXPECT_EQ(LoginSession.EmoteHue, 34);
    // The size of the whole array, which a plain pointer would not give.
    EXPECT_EQ(sizeof CApp::accountLastName, 60u);
}

TEST_F(LoginRecordsTest, AReturnToTheMainMenuEndsTheTitleAndTheLoginButKeepsListsAndNames) {
    LoginSession.ShowShardInTitle = true;
    LoginSession.LoginPending = true;
    std::strcpy(LoginSession.AccountName, "wanderer");
    CopyLoginText(LoginSession.ShardName, "Moss");
    ServerListInfo.Entries.resize(2);
    ClearLoginForMainMenu();
    EXPECT_FALSE(LoginSession.ShowShardInTitle);
    EXPECT_FALSE(LoginSession.LoginPending);
    EXPECT_STREQ(LoginSession.AccountName, "wanderer");
    EXPECT_STREQ(LoginSession.ShardName, "Moss");
    EXPECT_EQ(ServerListInfo.Count(), 2);
    FreeLoginRecordServerLists();
    EXPECT_EQ(ServerListInfo.Count(), 0);
}

}  // namespace
