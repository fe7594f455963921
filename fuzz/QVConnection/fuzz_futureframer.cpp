/*
 * Runs the shared framer checks with future-format framers decoding, reframing and re-reading.
 */
#include "FramerFuzz.h"
#include "FutureFramer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFutureFramer framer;
    TFutureFramer sender;
    TFutureFramer reader;
    FuzzFramer(data, size, framer, sender, reader);
    return 0;
}
