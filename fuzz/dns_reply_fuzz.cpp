#include "discovery/BonjourInfo.h"
#include "discovery/DNSRecords.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// Reads a datagram as a reply to the add-by-address question, the way the
// query does once sender and port have matched, then parses its TXT records.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65535)
        return 0;
    // A buffer of exactly the input's size, not owned by the QByteArray, so
    // any read past the datagram is caught.
    std::unique_ptr<char[]> copy(new char[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    const QByteArray datagram = QByteArray::fromRawData(copy.get(), int(size));
    const quint16 id = size >= 2 ? quint16((data[0] << 8) | data[1]) : 0;
    DNSResponse response;
    if (response.parse(datagram, id) != DNSResponse::Accepted)
        return 0;
    BonjourInfo info;
    for (const auto &record : response.additionalRecords)
        info.parseTxtRecord(record->txtData(), record->txtLength());
    (void)response.answer.instanceName.size();
    return 0;
}
