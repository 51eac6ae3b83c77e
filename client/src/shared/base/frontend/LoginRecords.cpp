#include "frontend/LoginRecords.h"

LoginSessionRecord LoginSession;
ServerListRecord ServerListInfo;
CharacterListRecord CharacterListInfo;
NewCharacterInfo NewCharacter;

void ResetLoginRecords() {
    LoginSession = LoginSessionRecord{};
    NewCharacter = NewCharacterInfo{};
    FreeLoginRecordServerLists();
    CharacterListInfo = CharacterListRecord{};
}

void FreeLoginRecordServerLists() {
    ServerListInfo.Entries = {};
    CharacterListInfo.CityIndexes = {};
    CharacterListInfo.CityTexts = {};
    CharacterListInfo.CityCount = 0;
}

void ClearLoginForMainMenu() {
    LoginSession.ShowShardInTitle = false;
    LoginSession.LoginPending = false;
}
