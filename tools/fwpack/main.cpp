// fwpack: writes a firmware package file from item files.
//
//   fwpack -o data-bd5d.bin ITEM...
//   ITEM = FILE[:field=value,...]
//
// Each ITEM becomes one block holding the file's bytes (zlib-compressed with the
// "zlib" field). Fields: type, key, chip, id, address, extra, kind, value4,
// value20 (decimal or 0x-hex) and zlib. The digest constant comes from the same
// setting the program reads (VORLANT_PACKAGE_DIGEST_KEY, VORLANT_FIRMWARE_KEYS,
// else the development value); it is never printed.

#include "package/FirmwareKeys.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each item argument becomes one ItemSpec. Fields a command line leaves out keep these defaults:
// type 1, no compression, zeros elsewhere. hasExtra tells an "extra" given as 0 apart from one
// never given.
struct ItemSpec
{
    std::string file;
    uint32_t type = 1;
    uint32_t key = 0;
    uint32_t chip = 0;
    uint32_t id = 0;
    uint32_t address = 0;
    uint32_t value4 = 0;
    uint32_t value20 = 0;
    uint32_t kind = 0;
    bool hasExtra = false;
    uint32_t extra = 0;
    bool zlib = false;
};

void usage(FILE *out)
{
    std::fprintf(out, "usage: fwpack -o OUTPUT ITEM...\n"
                      "  ITEM = FILE[:field=value,...], one block per item\n"
                      "  fields: type (0-2, default 1), key (vendor id * 65536 + product id), chip, id,\n"
                      "          address, extra, kind (0-2), value4, value20, zlib (compress the data)\n"
                      "  numbers are decimal or 0x-hexadecimal.\n"
                      "  The digest constant is read from VORLANT_PACKAGE_DIGEST_KEY or the key file\n"
                      "  named by VORLANT_FIRMWARE_KEYS; without either the development value is used.\n");
}

// Reads a 32-bit field value. With base 0, strtoull reads a 0x prefix as hexadecimal. errno
// catches overflow of unsigned long long, and *end catches trailing characters such as "12k".
// strtoull accepts a leading '-' and negates the value, so a leading '-' is refused explicitly.
// Values above 0xFFFFFFFF are refused too.
bool parseNumber(const std::string &text, uint32_t *out)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    if (errno || *end || v > 0xFFFFFFFFull || text[0] == '-')
        return false;
    *out = uint32_t(v);
    return true;
}

// Splits "FILE[:fields]" at the first colon, so the file name itself cannot contain one. For
// example, "fw.bin:type=2,key=0x12345678,zlib" gives file "fw.bin", type 2, that key and
// compression on. A value out of its field's range, such as type=3 or chip=256, falls through to
// the final else and fails the item.
bool parseItem(const std::string &arg, ItemSpec *spec)
{
    const size_t colon = arg.find(':');
    spec->file = arg.substr(0, colon);
    if (spec->file.empty())
        return false;
    if (colon == std::string::npos)
        return true;
    std::string rest = arg.substr(colon + 1);
    size_t pos = 0;
    // The loop runs while pos <= size so the text after the last comma is read as a field. Empty
    // fields, from ",," or a trailing comma, are skipped.
    while (pos <= rest.size()) {
        size_t comma = rest.find(',', pos);
        if (comma == std::string::npos)
            comma = rest.size();
        const std::string field = rest.substr(pos, comma - pos);
        pos = comma + 1;
        if (field.empty())
            continue;
        if (field == "zlib") {
            spec->zlib = true;
            continue;
        }
        const size_t eq = field.find('=');
        if (eq == std::string::npos)
            return false;
        const std::string name = field.substr(0, eq);
        uint32_t value = 0;
        if (!parseNumber(field.substr(eq + 1), &value))
            return false;
        if (name == "type" && value <= 2)
            spec->type = value;
        else if (name == "key")
            spec->key = value;
        else if (name == "chip" && value <= 0xFF)
            spec->chip = value;
        else if (name == "id" && value <= 0xFF)
            spec->id = value;
        else if (name == "address")
            spec->address = value;
        else if (name == "value4")
            spec->value4 = value;
        else if (name == "value20")
            spec->value20 = value;
        else if (name == "kind" && value <= 2)
            spec->kind = value;
        else if (name == "extra") {
            spec->hasExtra = true;
            spec->extra = value;
        } else
            return false;
    }
    return true;
}

// Big-endian writers. put16 keeps only the low 16 bits of v, so callers pass values that fit.
void put16(QByteArray &out, uint32_t v)
{
    out.append(char(v >> 8)).append(char(v));
}

void put32(QByteArray &out, uint32_t v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// Appends one block to out: a 24-byte block header, a 24-byte item header, then the stored data.
// The stored data is the compressed bytes when zlib is set and the raw bytes otherwise. An
// unreadable or empty file prints a message and returns false.
bool appendBlock(QByteArray &out, const ItemSpec &spec)
{
    QFile in(QString::fromStdString(spec.file));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fwpack: cannot read %s\n", spec.file.c_str());
        return false;
    }
    const QByteArray raw = in.readAll();
    if (raw.isEmpty()) {
        std::fprintf(stderr, "fwpack: %s is empty; a block needs at least one byte\n", spec.file.c_str());
        return false;
    }
    QByteArray data = raw;
    if (spec.zlib) {
        // compressBound gives compress2 room for its worst case. compress2 then sets capacity to
        // the real compressed size, and the second resize trims data to it.
        uLongf capacity = compressBound(uLong(raw.size()));
        data.resize(int(capacity));
        if (compress2(reinterpret_cast<Bytef *>(data.data()), &capacity,
                      reinterpret_cast<const Bytef *>(raw.constData()), uLong(raw.size()), 9) != Z_OK) {
            std::fprintf(stderr, "fwpack: cannot compress %s\n", spec.file.c_str());
            return false;
        }
        data.resize(int(capacity));
    }
    // One full-length item header fills the 48-byte minimum header exactly, so
    // a reader walking the item headers never meets padding.
    const uint32_t itemLength = 24;
    const uint32_t headerLength = 24 + itemLength;
    // Maps kind to the flags byte: kind 1 gives 1, kind 2 gives 2, anything else gives 0.
    // parseItem already limits kind to 0-2.
    const uint32_t flags = spec.kind == 1 ? 1 : spec.kind == 2 ? 2 : 0;

    QByteArray block;
    put16(block, 0xBDBD);
    put16(block, 0);
    put32(block, spec.value4);
    // The total length counts the 48 header bytes plus the stored data, which is the compressed
    // size when zlib is set. The raw size written below records the uncompressed length.
    put32(block, headerLength + uint32_t(data.size()));
    put16(block, headerLength);
    block.append(char(spec.zlib ? 1 : 0)).append(char(flags));
    put32(block, uint32_t(raw.size()));
    put32(block, spec.value20);
    // Item header.
    put16(block, 0);
    put16(block, itemLength);
    put32(block, spec.address);
    block.append(char(spec.chip)).append(char(spec.id));
    put16(block, spec.type);
    put32(block, spec.key);
    // 0xFFFFFFFF is written when no "extra" field was given.
    put32(block, spec.hasExtra ? spec.extra : 0xFFFFFFFFu);
    put32(block, 0);
    block.append(data);
    out.append(block);
    return true;
}

} // namespace

// Exit status 0 for help or success, 2 for a usage error, 1 when an item file or the output cannot
// be read or written. A later "-o" replaces an earlier one. Every other argument is an item, kept
// in command-line order.
int main(int argc, char **argv)
{
    std::string output;
    std::vector<ItemSpec> items;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            usage(stdout);
            return 0;
        }
        if (arg == "-o" && i + 1 < argc) {
            output = argv[++i];
            continue;
        }
        ItemSpec spec;
        if (!parseItem(arg, &spec)) {
            std::fprintf(stderr, "fwpack: bad item \"%s\"\n", arg.c_str());
            usage(stderr);
            return 2;
        }
        items.push_back(spec);
    }
    if (output.empty() || items.empty()) {
        usage(stderr);
        return 2;
    }

    QByteArray body;
    for (const ItemSpec &spec : items)
        if (!appendBlock(body, spec))
            return 1;

    // The digest is SHA-256 over the digest constant's bytes followed by the whole body. The
    // output file is that 32-byte digest and then the body.
    const FirmwareKeys::Key key = FirmwareKeys::packageDigestKey();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(reinterpret_cast<const char *>(key.data()), int(key.size()));
    hash.addData(body);

    QFile out(QString::fromStdString(output));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(hash.result()) != 32 ||
        out.write(body) != body.size() || !out.flush()) {
        std::fprintf(stderr, "fwpack: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
