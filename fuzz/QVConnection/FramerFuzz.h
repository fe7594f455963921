#pragma once

#include "Framer.h"

#include <cstddef>
#include <cstdint>

// Feeds fuzz input to a framer in chunks (the first byte sets the chunk
// length, so splits are fuzzed too) and checks what comes out: every decoded
// message, framed again by `sender` and read by a fresh `reader`, decodes to
// the same data; the class stays a byte value or "none". Inputs over 512 bytes
// are passed over.
void FuzzFramer(const uint8_t* data, size_t size, TFramer& framer, TFramer& sender, TFramer& reader);
