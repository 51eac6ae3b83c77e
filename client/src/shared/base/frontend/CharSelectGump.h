// The character selection window of the front end. Not built yet: the window is a least body
// that keeps its rows and notes each call, so that the login handlers that fill and open it
// can be followed.
#pragma once

#include <string>

namespace CharSelectGump {

// A new window, not yet shown; one made before and not attached is dropped.
void Create();
// Whether a window exists (made, or attached as the character selection window).
bool Exists();
// One row for a character of the slot; a row of that slot is replaced.
void AddCharacter(const char* name, const char* password, int slot);
// Removes the row of the slot, if any.
void RemoveCharacter(int slot);
int RowCount();
// The name in the row of the slot; empty when there is none.
std::string RowName(int slot);
// The slot of the selected row (0 at first) and its setter.
int Selected();
void SetSelected(int slot);
// The new window becomes the character selection window and is attached; the old one goes.
void Attach();
void Show();
// Starts the creation of a character in place of the window.
void NewCharacter();
// Deletes the window.
void Delete();
// The window's Enter (plays the selected character).
void HandleEnter();

}  // namespace CharSelectGump
