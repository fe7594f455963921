/*
 * Shared framer checks: standard framers read, and a head framer made with 1 and 2 reframes.
 */
#include "FramerFuzz.h"
#include "StandardFramer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TStandardFramer framer;
    TStandardHeadFramer sender(1, 2);
    TStandardFramer reader;
    FuzzFramer(data, size, framer, sender, reader);
    return 0;
}
