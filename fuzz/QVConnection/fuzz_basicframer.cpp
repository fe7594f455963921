#include "BasicFramer.h"
#include "FramerFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TBasicFramer framer;
    TBasicFramer sender;
    TBasicFramer reader;
    FuzzFramer(data, size, framer, sender, reader);
    return 0;
}
