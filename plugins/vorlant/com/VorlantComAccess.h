#pragma once

// How the plug-in reaches the control library: through the COM layer, with
// the class registry file naming the library. Plain functions; they print
// their diagnostics to standard error and never throw.

#include "VorlantAPI.h"

#include <QString>

#include <string>

// Initialises COM on the calling thread (the GUI thread). A failure is only
// printed; S_FALSE (already initialised) is no failure.
HRESULT initialiseCom();

// Creates the control library's discovery object. S_OK with one reference in
// *discovery, or E_FAIL (message printed) when the class is not registered or
// its library cannot be loaded; *discovery is then null.
HRESULT createDiscoveryInstance(IVorlantDiscovery **discovery);

// A new BSTR holding the UTF-8 text as UTF-16 (malformed UTF-8 becomes
// U+FFFD); a null text gives a null BSTR. E_OUTOFMEMORY when the string cannot
// be allocated. The caller frees the BSTR.
HRESULT toBstr(BSTR *out, const char *utf8);
// The same for a UTF-8 string of known length; NUL characters in it are kept.
HRESULT toBstr(BSTR *out, const std::string &utf8);

// Writes the text as UTF-8 into buffer, at most size - 1 bytes, cut before a
// character that would not fit whole, and always terminated; a null BSTR
// gives an empty text. Nothing is written for a null buffer or a size below
// 1. Does not free the BSTR.
void fromBstr(BSTR text, char *buffer, int size);

// Whether the control library can be created here: S_OK when it can (its
// class factory was obtained), else the failure code.
HRESULT probeControlLibrary();

// For the user, after a failed creation of the control library's objects:
// the cause behind the result code (with the registry file and the library's
// path) and the fix.
QString controlLibraryProblemText(HRESULT result);
// The same in short, for the gallery: the cause without paths, and the fix.
QString controlLibraryProblemSummary(HRESULT result);
