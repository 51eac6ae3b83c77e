#include "audio/RkVq.h"

#include "app/ByteOrder.h"
#include "app/CallRecord.h"
#include "audio/RkPlayer.h"

namespace RkVq {

bool ReadKeyHeader(RkPlayerContext* context, const uint8_t* body, int size) {
    if (size < 4) return false;
    context->control->frameWidth = ByteOrder::readLE16(body);
    context->control->frameHeight = ByteOrder::readLE16(body + 2);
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
