/*
 * Holds one process-wide flag that starts false and is only ever raised here.
 */
#include "app/ShutdownFlag.h"

bool shutdownSequenceStarted = false;

void MarkShutdownStarted() { shutdownSequenceStarted = true; }
