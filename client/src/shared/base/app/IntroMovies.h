// The intro movies and their driver. The movie player is not built yet.
#pragma once

// Plays the intro movies (when "ShowIntroAnim" is on or on the first launch).
void PlayIntroMovies();
