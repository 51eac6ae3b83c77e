#include "audio/RkDct.h"

#include "app/CallRecord.h"

namespace RkDct {

void BuildColourTables(RkPlayerContext*) { CallRecord::note("RkDct::BuildColourTables"); }

void DecodeBlockFrame(RkPlayerContext*, const uint8_t*, int, uint16_t*, int) {
    CallRecord::note("RkDct::DecodeBlockFrame");
}

void DecodeMacroblockFrame(RkPlayerContext*, const uint8_t*, int, uint16_t*, const uint16_t*, int) {
    CallRecord::note("RkDct::DecodeMacroblockFrame");
}

}  // namespace RkDct
