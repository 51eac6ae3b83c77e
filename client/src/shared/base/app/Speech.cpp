// The speech hues per character slot, the speech-rate bucket and the speech queue. Reading
// "chardata.mul" and "speech.mul", the bucket and the queue are not built yet: these
// operations note their calls.
#include "app/CallRecord.h"
#include "app/multcli.h"

void CApp::LoadCharData() { CallRecord::note("CApp::LoadCharData"); }

void CApp::SaveCharData() { CallRecord::note("CApp::SaveCharData"); }

void CApp::LoadSpeechKeywords() { CallRecord::note("CApp::LoadSpeechKeywords"); }

void CApp::DecaySpeechBucket() { CallRecord::note("CApp::DecaySpeechBucket"); }

void CApp::SendQueuedSpeech() { CallRecord::note("CApp::SendQueuedSpeech"); }
