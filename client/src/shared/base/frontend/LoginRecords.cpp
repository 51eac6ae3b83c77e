#include "frontend/LoginRecords.h"

LoginSessionRecord LoginSession;
ServerListRecord ServerListInfo;
CharacterListRecord CharacterListInfo;
NewCharacterInfo NewCharacter;

void ResetLoginRecords() {
    LoginSession = LoginSessionRecord{};
    NewCharacter = NewCharacterInfo{};
    FreeLoginRecordServerLists();
}

void FreeLoginRecordServerLists() {
    ServerListInfo.Entries = {};
    CharacterListInfo.CityIndexes = {};
    CharacterListInfo.CityTexts = {};
}

void ClearLoginForMainMenu() {
    LoginSession.ShowShardInTitle = false;
    LoginSession.LoginPending = false;
}
