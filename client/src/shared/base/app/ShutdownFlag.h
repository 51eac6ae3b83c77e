// The mark of the exit sequence: set by its first step, so that services that would touch
// what the later steps take down refuse work from then on.
#pragma once

extern bool shutdownSequenceStarted;

// Sets shutdownSequenceStarted.
void MarkShutdownStarted();
