/*
 * Wraps the COM calls the plug-in needs: creating the discovery object, probing whether its class
 * factory can be obtained, and converting text between UTF-8 and BSTR. It also turns a failed
 * creation into a message for the user. Those messages read the class's InprocServer32 entry from
 * the class registry file, so they can tell an unregistered library from a registered one that
 * does not load.
 */
#include "com/VorlantComAccess.h"

#include "ComRegistry.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

// Every kind of server the class may be registered as.
constexpr DWORD discoveryClassContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER |
                                        CLSCTX_REMOTE_SERVER;

// The number of bytes of the UTF-8 sequence that starts with this byte (1 for
// a byte that starts none).
int sequenceLength(unsigned char lead)
{
    // Lead bytes from 0xF0 up start 4-byte sequences, from 0xE0 3-byte and from 0xC0 2-byte ones.
    // ASCII and continuation bytes count as 1, so a stray continuation byte is copied on its own.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

HRESULT initialiseCom()
{
    const HRESULT result = CoInitialize(nullptr);
    if (FAILED(result))
        std::fprintf(stderr, "Initialization of COM failed - result = %08x.\n", static_cast<unsigned>(result));
    return result;
}

HRESULT createDiscoveryInstance(IVorlantDiscovery **discovery)
{
    if (!discovery)
        return E_POINTER;
    const HRESULT result = CoCreateInstance(CLSID_CVorlantDiscovery, nullptr, discoveryClassContext,
                                            IID_IVorlantDiscovery, reinterpret_cast<void **>(discovery));
    // Success needs both S_OK and a pointer. On any other outcome, a reference that may have been
    // handed out is released before E_FAIL is returned.
    if (result == S_OK && *discovery)
        return S_OK;
    if (*discovery) {
        (*discovery)->Release();
        *discovery = nullptr;
    }
    std::fprintf(stderr, "A Vorlant discovery instance could not be created.  The Corvane drivers may not be "
                         "installed.\n");
    return E_FAIL;
}

HRESULT toBstr(BSTR *out, const char *utf8)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // *out is already null at this point, so a null text succeeds with a null BSTR.
    return utf8 ? toBstr(out, std::string(utf8)) : S_OK;
}

HRESULT toBstr(BSTR *out, const std::string &utf8)
{
    if (!out)
        return E_POINTER;
    // The length comes from the string's size rather than a terminator, so embedded NULs survive
    // into the BSTR.
    const QString text = QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()));
    *out = SysAllocStringLen(reinterpret_cast<const OLECHAR *>(text.utf16()), static_cast<uint32_t>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

void fromBstr(BSTR text, char *buffer, int size)
{
    if (!buffer || size < 1)
        return;
    const QByteArray utf8 =
        text ? QString::fromUtf16(text, static_cast<int>(SysStringLen(text))).toUtf8() : QByteArray();
    // Whole characters only: a sequence that does not fit is left out.
    int length = 0;
    // Example: size 3 leaves room for 2 bytes. For "a" followed by a 2-byte character, the first
    // step reaches 1 and the second would reach 3, so the loop stops and the buffer holds "a".
    while (length < utf8.size()) {
        const int next = length + sequenceLength(static_cast<unsigned char>(utf8[length]));
        // The second test also drops a sequence cut short at the end of the text.
        if (next > size - 1 || next > utf8.size())
            break;
        length = next;
    }
    std::memcpy(buffer, utf8.constData(), static_cast<size_t>(length));
    buffer[length] = '\0';
}

namespace {

QString fixText()
{
    return QCoreApplication::translate("VorlantFamily", "Start the program with run.sh, or install it with \"cmake "
                                                        "--install\", which registers the library.");
}

std::string registeredLibrary()
{
    std::string library;
    // The default value of the class's InprocServer32 key names the library. The string starts
    // empty, so an empty result is taken to mean nothing is registered.
    ComRegistry::GetValue("CLSID\\" + GuidToString(CLSID_CVorlantDiscovery) + "\\InprocServer32", "", &library);
    return library;
}

} // namespace

QString controlLibraryProblemText(HRESULT result)
{
    const QString registry = QString::fromStdString(ComRegistry::FilePath());
    const std::string library = registeredLibrary();
    QString cause;
    // A registry without the library's path counts as unregistered even when the result code says
    // otherwise.
    if (result == REGDB_E_CLASSNOTREG || library.empty()) {
        cause = QCoreApplication::translate("VorlantFamily", "The Vorlant control library is not registered in %1.")
                    .arg(registry);
    } else {
        cause = QCoreApplication::translate("VorlantFamily",
                                            "The Vorlant control library registered in %1 cannot be used: %2 "
                                            "could not be loaded (error %3).")
                    .arg(registry, QString::fromStdString(library))
                    .arg(static_cast<unsigned>(result), 8, 16, QLatin1Char('0'));
    }
    return cause + QLatin1Char(' ') +
           QCoreApplication::translate("VorlantFamily", "Settings of network devices cannot be changed until it is.") +
           QLatin1Char(' ') + fixText();
}

QString controlLibraryProblemSummary(HRESULT result)
{
    const QString cause = result == REGDB_E_CLASSNOTREG || registeredLibrary().empty()
                              ? QCoreApplication::translate("VorlantFamily",
                                                            "Settings cannot be changed: the Vorlant control library "
                                                            "is not registered.")
                              : QCoreApplication::translate("VorlantFamily",
                                                            "Settings cannot be changed: the Vorlant control library "
                                                            "cannot be loaded.");
    return cause + QLatin1Char(' ') + fixText();
}

HRESULT probeControlLibrary()
{
    // CoGetClassObject needs COM on this thread. initialiseCom only prints a failure, so the probe
    // goes on regardless.
    initialiseCom();
    IClassFactory *factory = nullptr;
    const HRESULT result = CoGetClassObject(CLSID_CVorlantDiscovery, discoveryClassContext, nullptr,
                                            IID_IClassFactory, reinterpret_cast<void **>(&factory));
    // The factory only shows that the class can be loaded, so it is released at once.
    if (factory)
        factory->Release();
    // S_OK without a factory still counts as a failure.
    return result == S_OK && !factory ? E_FAIL : result;
}
