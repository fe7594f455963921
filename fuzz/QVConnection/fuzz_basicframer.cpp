#include "BasicFramer.h"
#include "FramerFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Framing a message and reading its frame back leave these as they
    // were, so they are made once for the run.
    static TBasicFramer sender;
    static TBasicFramer reader;
    TBasicFramer framer;
    FuzzFramer(data, size, framer, sender, reader);
    return 0;
}
