// The single entry of the pixel conversion library.
#pragma once

#include "conversion/PixelFormat.h"

// The converter for (source, destination, matrix), or nullptr when the library has none.
// A pair that needs no matrix answers every matrix value alike; a pair that needs one answers
// 0 (BT.601), 1 (BT.709) and, for BGRA to 2vuy and to v210 only, 2 (BT.2020).
// Pure: no state, callable from any thread at any time.
PixelConverterFn getPixelConverter(PixelFormatCode source, PixelFormatCode destination, ColorMatrix matrix);
