#pragma once

// A property a harness checks on every input: when it does not hold, the
// harness names it and aborts, and libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void fuzzPropertyBroken(const char *property, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, property);
    std::abort();
}

#define FUZZ_CHECK(property) ((property) ? (void)0 : fuzzPropertyBroken(#property, __FILE__, __LINE__))
