/*
 * Holds the reference converters in a list filled by static registrations and finds one by a
 * linear scan in registration order.
 */
#include "support/Reference.h"

#include <vector>

namespace {
struct Entry
{
    PixelFormatCode source;
    PixelFormatCode destination;
    int64_t matrix;
    PixelConverterFn reference;
};

// A function-local static is built on first use, so registrations that run from other files'
// static initialisers find it ready whatever the order of initialisation.
std::vector<Entry> &entries()
{
    static std::vector<Entry> all;
    return all;
}
} // namespace

void registerReference(PixelFormatCode source, PixelFormatCode destination, int64_t matrix,
                       PixelConverterFn reference)
{
    entries().push_back({source, destination, matrix, reference});
}

PixelConverterFn referenceConverter(PixelFormatCode source, PixelFormatCode destination, ColorMatrix matrix)
{
    for (const Entry &e : entries()) {
        // The first matching entry wins, whether it names this matrix or any matrix.
        if (e.source == source && e.destination == destination &&
            (e.matrix == kReferenceAnyMatrix || e.matrix == int64_t(matrix)))
            return e.reference;
    }
    return nullptr;
}
