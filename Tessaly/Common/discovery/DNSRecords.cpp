/*
 * Reads DNS datagrams field by field with bounds checks and turns a reply to a pointer question
 * into a DNSResponse. DNSWire's readers check every offset against the datagram's size before
 * reading, and report failure rather than read past the end. readRecordHeader and readName walk
 * the records with these readers. DNSResponse::parse checks the header and question, then
 * parseRecords walks the answer, authority and additional sections in order, moving one shared
 * position forward. Each A, TXT or SRV record is made by makeRecord and parses its own data; a
 * failure anywhere rejects the whole reply and drops the records read so far.
 */
#include "discovery/DNSRecords.h"

#include <QStringList>

namespace DNSWire {

bool readU16(const QByteArray &datagram, int pos, quint16 *value)
{
    // Written as pos > size - 2 so no sum can overflow; a datagram of 0 or 1 bytes makes the bound
    // negative and every pos fails. Example: with size 12, pos 10 reads bytes 10 and 11, and pos
    // 11 fails.
    if (pos < 0 || pos > datagram.size() - 2)
        return false;
    const auto *b = reinterpret_cast<const unsigned char *>(datagram.constData()) + pos;
    *value = quint16((b[0] << 8) | b[1]);
    return true;
}

bool readU32(const QByteArray &datagram, int pos, quint32 *value)
{
    if (pos < 0 || pos > datagram.size() - 4)
        return false;
    const auto *b = reinterpret_cast<const unsigned char *>(datagram.constData()) + pos;
    *value = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
    return true;
}

bool readName(const QByteArray &datagram, int &pos, QList<QByteArray> *labels)
{
    constexpr int maxNameLength = 255;
    const auto *bytes = reinterpret_cast<const unsigned char *>(datagram.constData());
    const int size = datagram.size();
    int p = pos;
    int limit = pos; // a pointer must lead before this
    bool jumped = false;
    int length = 0;
    labels->clear();
    while (true) {
        if (p < 0 || p >= size)
            return false;
        const int n = bytes[p];
        if (n == 0) {
            if (!jumped)
                pos = p + 1;
            return true;
        }
        if ((n & 0xC0) == 0xC0) {
            if (p + 1 >= size)
                return false;
            // The pointer's offset is the low 6 bits of this byte and all 8 of the next, so the
            // bytes 0xC0 0x0C point to offset 12, just after the header.
            const int target = ((n & 0x3F) << 8) | bytes[p + 1];
            // Each target must lie before the previous one, so every jump goes strictly backwards
            // and the loop ends even when pointers refer to each other.
            if (target >= limit)
                return false;
            // Only the first pointer decides where the caller continues: two bytes past it. Later
            // jumps happen inside earlier names and leave pos alone.
            if (!jumped)
                pos = p + 2;
            jumped = true;
            limit = target;
            p = target;
            continue;
        }
        if (n & 0xC0)
            return false; // reserved label kinds
        // The label's bytes must fit in what follows its length byte.
        if (n > size - p - 1)
            return false;
        // Counts each label with its length byte; the closing zero byte is not counted, so the
        // labels may take up to 255 bytes.
        length += n + 1;
        if (length > maxNameLength)
            return false;
        labels->append(QByteArray(datagram.constData() + p + 1, n));
        p += n + 1;
    }
}

} // namespace DNSWire

namespace {

// The fixed fields of one record as readRecordHeader reads them, plus the offset where its data
// starts.
struct RecordHeader
{
    // Only the first two bytes of the owner name; the full name is skipped, not kept.
    quint16 name = 0;
    quint16 type = 0;
    quint16 recordClass = 0;
    quint32 ttl = 0;
    quint16 dataLength = 0;
    int dataStart = 0;
};

// Reads a record's owner name and fixed fields at pos and checks that its
// data lies inside the datagram; pos moves to the next record.
bool readRecordHeader(const QByteArray &datagram, int &pos, RecordHeader *h)
{
    // Reading these two bytes first also fails a record that starts less than two bytes from the
    // end, before readName runs.
    if (!DNSWire::readU16(datagram, pos, &h->name))
        return false;
    QList<QByteArray> owner;
    int p = pos;
    if (!DNSWire::readName(datagram, p, &owner))
        return false;
    if (!DNSWire::readU16(datagram, p, &h->type) || !DNSWire::readU16(datagram, p + 2, &h->recordClass) ||
        !DNSWire::readU32(datagram, p + 4, &h->ttl) || !DNSWire::readU16(datagram, p + 8, &h->dataLength))
        return false;
    // Type, class, TTL and data length take 2 + 2 + 4 + 2 = 10 bytes.
    p += 10;
    // The claimed data length can be up to 65535; this check keeps it inside the datagram, which
    // the record parsers rely on.
    if (h->dataLength > datagram.size() - p)
        return false;
    h->dataStart = p;
    pos = p + h->dataLength;
    return true;
}

// Labels joined with dots; utf8 chooses between UTF-8 and Latin-1 decoding of each label's bytes.
QString joinLabels(const QList<QByteArray> &labels, bool utf8)
{
    QStringList parts;
    for (const QByteArray &label : labels)
        parts.append(utf8 ? QString::fromUtf8(label) : QString::fromLatin1(label));
    return parts.join(QLatin1Char('.'));
}

bool sameLabel(const QByteArray &a, const QByteArray &b)
{
    // DNS names compare without regard to ASCII letter case.
    return a.toLower() == b.toLower();
}

// The instance name from a pointer record's data: the labels in front of the
// service name asked for.
bool readInstanceName(const QByteArray &datagram, const RecordHeader &h, const QList<QByteArray> &question,
                      QString *instance)
{
    int p = h.dataStart;
    QList<QByteArray> labels;
    // A pointer in the name may lead outside the record's data, but the bytes read at this place
    // must end inside it.
    if (!DNSWire::readName(datagram, p, &labels) || p > h.dataStart + h.dataLength)
        return false;
    // Example: asked for _pellomaris._tcp.local, the data Kitchen._pellomaris._tcp.local gives
    // offset 1 and the instance Kitchen. When the tail does not match, or the name is no longer
    // than the question, every label is kept.
    if (labels.size() > question.size()) {
        bool suffix = true;
        const int offset = labels.size() - question.size();
        for (int i = 0; i < question.size() && suffix; ++i)
            suffix = sameLabel(labels.at(offset + i), question.at(i));
        if (suffix)
            labels = labels.mid(0, offset);
    }
    // Stripping always leaves at least one label, so this is empty only when the record names the
    // root.
    if (labels.isEmpty())
        return false;
    *instance = joinLabels(labels, true);
    return true;
}

// Only these three types are kept; null tells the caller to skip the record.
std::unique_ptr<DNSAdditionalRecord> makeRecord(quint16 type)
{
    switch (type) {
    case DNSWire::typeA:
        return std::make_unique<DNSHostAddressRecord>();
    case DNSWire::typeTXT:
        return std::make_unique<DNSTXTRecord>();
    case DNSWire::typeSRV:
        return std::make_unique<DNSSRVRecord>();
    default:
        return nullptr;
    }
}

} // namespace

DNSAdditionalRecord::~DNSAdditionalRecord() = default;

// The base record parses nothing and reports all of its data as used.
int DNSAdditionalRecord::parse(const QByteArray &, int)
{
    return dataLength;
}

int DNSHostAddressRecord::parse(const QByteArray &datagram, int offset)
{
    quint32 value = 0;
    // An A record's data is exactly four bytes; any other length is malformed.
    if (dataLength != 4 || !DNSWire::readU32(datagram, offset, &value))
        return -1;
    // readU32 has put the address in host order, which QHostAddress's quint32 constructor takes as
    // an IPv4 address.
    address = QHostAddress(value);
    return 4;
}

int DNSTXTRecord::parse(const QByteArray &datagram, int offset)
{
    if (offset < 0 || dataLength > datagram.size() - offset)
        return -1;
    // The record keeps its own copy of the bytes.
    data = QByteArray(datagram.constData() + offset, dataLength);
    return dataLength;
}

int DNSSRVRecord::parse(const QByteArray &datagram, int offset)
{
    // Priority, weight and port take six bytes and the target name at least one more, so seven is
    // the least valid length.
    if (dataLength < 7 || !DNSWire::readU16(datagram, offset, &priority) ||
        !DNSWire::readU16(datagram, offset + 2, &weight) || !DNSWire::readU16(datagram, offset + 4, &port))
        return -1;
    int p = offset + 6;
    QList<QByteArray> labels;
    // As with the instance name, a pointer in the target may lead elsewhere, but the bytes at this
    // place must end within the data.
    if (!DNSWire::readName(datagram, p, &labels) || p - offset > dataLength)
        return -1;
    target = joinLabels(labels, true);
    // Returns the bytes used at this place, which can be fewer than dataLength when the name ends
    // in a pointer.
    return p - offset;
}

void DNSResponse::clear()
{
    *this = DNSResponse();
}

DNSResponse::Result DNSResponse::parse(const QByteArray &datagram, quint16 expectedId)
{
    // Clearing first means nothing from an earlier datagram survives into this result.
    clear();
    quint16 receivedId = 0;
    // A datagram too short to hold an ID, or one with another ID, is not a reply to this question
    // and is ignored rather than rejected.
    if (!DNSWire::readU16(datagram, 0, &receivedId) || receivedId != expectedId)
        return NotAReply;
    id = receivedId;
    // The header is twelve bytes: the ID, the flags and four section counts, two bytes each.
    if (!DNSWire::readU16(datagram, 2, &flags) || !DNSWire::readU16(datagram, 4, &questionCount) ||
        !DNSWire::readU16(datagram, 6, &answerCount) || !DNSWire::readU16(datagram, 8, &authorityCount) ||
        !DNSWire::readU16(datagram, 10, &additionalCount))
        return Rejected;
    // Bit 15 of the flags marks a response.
    if (!(flags & 0x8000))
        return NotAReply; // a question, not an answer
    if (questionCount != 1 || answerCount == 0)
        return Rejected;

    int pos = 12;
    QList<QByteArray> question;
    if (!DNSWire::readName(datagram, pos, &question))
        return Rejected;
    // The question name is decoded as Latin-1, the instance and target names as UTF-8.
    questionName = joinLabels(question, false);
    if (!DNSWire::readU16(datagram, pos, &questionType) ||
        !DNSWire::readU16(datagram, pos + 2, &questionClass))
        return Rejected;
    // The four bytes after the name are the question's type and class; the records follow them.
    const Result result = parseRecords(datagram, pos + 4, question);
    // A failure part way leaves some records behind. They are dropped so that a rejected response
    // holds no partial data, while the header fields and the question stay as read.
    if (result != Accepted) {
        additionalRecords.clear();
        answer = DNSAnswerRecord();
    }
    return result;
}

DNSResponse::Result DNSResponse::parseRecords(const QByteArray &datagram, int pos,
                                              const QList<QByteArray> &question)
{
    // Returns false only when a kept type's data is malformed or its parse claims more bytes than
    // the record has; types makeRecord does not know pass untouched.
    auto keep = [&](const RecordHeader &h) {
        std::unique_ptr<DNSAdditionalRecord> record = makeRecord(h.type);
        if (!record)
            return true; // a type that is not used is skipped
        record->name = h.name;
        record->type = h.type;
        record->recordClass = h.recordClass;
        record->ttl = h.ttl;
        record->dataLength = h.dataLength;
        const int used = record->parse(datagram, h.dataStart);
        if (used < 0 || used > h.dataLength)
            return false;
        additionalRecords.push_back(std::move(record));
        return true;
    };

    bool haveInstance = false;
    // Non-pointer records of the answer section go through keep, so they land in additionalRecords
    // in arrival order, ahead of those of the additional section.
    for (int i = 0; i < answerCount; ++i) {
        RecordHeader h;
        if (!readRecordHeader(datagram, pos, &h))
            return Rejected;
        if (h.type == DNSWire::typePTR) {
            if (haveInstance)
                return Rejected; // two instances answer: which one was meant is unknown
            haveInstance = true;
            answer.name = h.name;
            answer.type = h.type;
            answer.recordClass = h.recordClass;
            answer.ttl = h.ttl;
            answer.dataLength = h.dataLength;
            if (!readInstanceName(datagram, h, question, &answer.instanceName))
                return Rejected;
        } else if (!keep(h)) {
            return Rejected;
        }
    }
    // An answer section without a pointer record names no instance, so the reply is unusable.
    if (!haveInstance)
        return Rejected;
    // Authority records are only walked over to reach the additional section; their data is not
    // read.
    for (int i = 0; i < authorityCount; ++i) {
        RecordHeader h;
        if (!readRecordHeader(datagram, pos, &h))
            return Rejected;
    }
    for (int i = 0; i < additionalCount; ++i) {
        RecordHeader h;
        if (!readRecordHeader(datagram, pos, &h) || !keep(h))
            return Rejected;
    }
    return Accepted;
}
