#include "app/IntroMovies.h"

#include "app/CallRecord.h"

void PlayIntroMovies() { CallRecord::note("PlayIntroMovies"); }
