#pragma once

#include "VorlantAPI.h"

// The process's one control-library discovery object, shared by every
// network connection. Each connection that connects takes a use of it and
// gives the use back when its connection ends: the first use creates the
// object, the last one releases it. So several devices can be connected at
// once, and the end of one connection never takes the object from another.
class SharedVorlantDiscovery
{
public:
    // Creates the object on the first use. S_OK with the object in
    // *discovery (valid until the matching release), or E_FAIL with null
    // when it cannot be created (nothing to give back then).
    static HRESULT acquire(IVorlantDiscovery **discovery);
    // Gives one use back; the last one releases the object.
    static void release();
    // The number of uses taken and not given back.
    static int users();
};
