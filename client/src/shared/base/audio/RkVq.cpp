#include "audio/RkVq.h"

#include "app/CallRecord.h"
#include "audio/RkPlayer.h"

namespace RkVq {

bool ReadKeyHeader(RkPlayerContext* context, const uint8_t* body, int size) {
    if (size < 4) return false;
    context->control->frameWidth = body[0] | body[1] << 8;
    context->control->frameHeight = body[2] | body[3] << 8;
    return true;
}

int DecodeKeyFrame(RkPlayerContext*, const uint8_t*, int) {
    CallRecord::note("RkVq::DecodeKeyFrame");
    return 1;
}

int DecodeDeltaFrame(RkPlayerContext*, const uint8_t*, int) {
    CallRecord::note("RkVq::DecodeDeltaFrame");
    return 1;
}

void BuildPixelTable(RkPlayerContext*) { CallRecord::note("RkVq::BuildPixelTable"); }

void OutputFrame(RkPlayerContext*, uint16_t*, int) { CallRecord::note("RkVq::OutputFrame"); }

}  // namespace RkVq
