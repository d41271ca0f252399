#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// Reading a reply to the add-by-address question. The datagram comes from
// the network: every length, count, label and compression pointer is checked
// against it, and nothing outside it is read.

namespace DNSWire {
constexpr quint16 typeA = 1;
constexpr quint16 typePTR = 12;
constexpr quint16 typeTXT = 16;
constexpr quint16 typeSRV = 33;

bool readU16(const QByteArray &datagram, int pos, quint16 *value);
bool readU32(const QByteArray &datagram, int pos, quint32 *value);
// Reads the domain name at pos: labels ended by a zero byte or by a
// compression pointer to an earlier name (each pointer must lead further
// back, so there are no loops). On success pos moves past the name's bytes at
// this place and labels holds the raw bytes of each label.
bool readName(const QByteArray &datagram, int &pos, QList<QByteArray> *labels);
} // namespace DNSWire

// A resource record of a reply other than the instance's pointer record:
// its header fields and, in the subclasses, its parsed data.
class DNSAdditionalRecord
{
public:
    DNSAdditionalRecord() = default;
    DNSAdditionalRecord(const DNSAdditionalRecord &) = delete;
    DNSAdditionalRecord &operator=(const DNSAdditionalRecord &) = delete;
    virtual ~DNSAdditionalRecord();

    // Parses the record's data, which starts at offset in the datagram and is
    // dataLength bytes long (the caller has checked that it lies inside the
    // datagram). Returns the bytes consumed, or -1 when the data is malformed.
    virtual int parse(const QByteArray &datagram, int offset);
    // The TXT data and its length (only a TXT record has them).
    virtual const char *txtData() const { return nullptr; }
    virtual int txtLength() const { return 0; }

    quint16 name = 0; // the first 16 bits of the owner name: a compression pointer in a device's reply
    quint16 type = 0;
    quint16 recordClass = 0;
    quint32 ttl = 0;
    quint16 dataLength = 0;
};

class DNSHostAddressRecord : public DNSAdditionalRecord
{
public:
    int parse(const QByteArray &datagram, int offset) override;
    QHostAddress address;
};

class DNSTXTRecord : public DNSAdditionalRecord
{
public:
    int parse(const QByteArray &datagram, int offset) override;
    const char *txtData() const override { return data.constData(); }
    int txtLength() const override { return data.size(); }
    QByteArray data; // the record's own copy of its data
};

class DNSSRVRecord : public DNSAdditionalRecord
{
public:
    int parse(const QByteArray &datagram, int offset) override;
    quint16 priority = 0;
    quint16 weight = 0;
    quint16 port = 0;
    QString target;
};

// The instance's pointer record.
struct DNSAnswerRecord
{
    quint16 name = 0; // the first 16 bits of the owner name
    quint16 type = 0;
    quint16 recordClass = 0;
    quint32 ttl = 0;
    quint16 dataLength = 0;
    QString instanceName;
};

// One parsed reply.
class DNSResponse
{
public:
    enum Result {
        Accepted,  // a usable reply to our question
        Rejected,  // a reply to our question (right ID) that is malformed or unusable
        NotAReply, // not a reply to our question (other ID, or a question): ignored
    };

    // Parses a datagram received for the question with the given ID.
    // A reply is usable when it carries one question and exactly one pointer
    // record (the instance); the other records of the answer section (a
    // responder may put them there) and those of the additional section are
    // kept as additional records in arrival order: A, TXT and SRV records,
    // other types are skipped.
    Result parse(const QByteArray &datagram, quint16 expectedId);
    void clear();

    quint16 id = 0;
    quint16 flags = 0;
    quint16 questionCount = 0;
    quint16 answerCount = 0;
    quint16 authorityCount = 0;
    quint16 additionalCount = 0;
    QString questionName;
    quint16 questionType = 0;
    quint16 questionClass = 0;
    DNSAnswerRecord answer;
    std::vector<std::unique_ptr<DNSAdditionalRecord>> additionalRecords;

private:
    Result parseRecords(const QByteArray &datagram, int pos, const QList<QByteArray> &questionLabels);
};
