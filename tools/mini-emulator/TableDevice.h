#pragma once

// A device whose state is a list of blocks of "Key: value" lines, described
// by a table of block names and a table of keys: what each block holds, the
// kind and range of each value and which keys a client may set. It loads its
// state from a fixture, sends it as its prelude, and takes a client's block
// whole or not at all (NAK). A protocol adds what its table cannot say
// through the hooks.

#include "DeviceProtocol.h"

#include <string>
#include <vector>

namespace BlockEmulator {

enum class Kind {
    Text,    // printable text of 1-255 bytes without blanks at either end
    Label,   // the same, at most 63 bytes
    Address, // four decimal numbers 0-255 joined by dots
    Table,   // one of the key's table texts
    Number,  // decimal digits without sign or leading zeros, at most max
    One,     // exactly "1" (a request, never stored)
    Integer, // an optionally negative decimal number that fits 32 bits
    Custom,  // checked by the protocol (validCustom)
};

struct Key
{
    const char *key;
    unsigned blocks; // bits of the blocks that hold it
    Kind kind;
    const char *const *table;
    bool writable; // a client may set it
    unsigned long long max = 0;
};

struct BlockName
{
    const char *name;
    unsigned bit;
    bool writable; // a client may send it
};

struct StoredLine
{
    std::string key;
    std::string value;
};

class TableDevice;

struct StoredBlock
{
    std::string name;
    std::vector<StoredLine> lines;

    std::string text() const;
};

bool inTable(const char *const *table, const std::string &v);
// A decimal number without sign or leading zeros, at most `max`.
bool number(const std::string &v, unsigned long long max);
bool plainText(const std::string &v, size_t max);
bool address(const std::string &v);

class TableDevice : public DeviceProtocol
{
public:
    bool load(const std::string &fixture, std::string *error) override;
    std::vector<std::string> prelude(const PreludeFaults &faults) const override;
    Answer handle(const Block &block, std::string *reports) override;
    std::string stateText() const override;
    std::string fixtureFor(int model) const override;
    void reportServedNetwork(const std::string &address, const std::string &subnet,
                             const std::string &gateway) override;

protected:
    // fixturePattern: the fixture file of a model beside the sources, with
    // one %02d for the model number. requiredBlocks: names the fixture must hold, the device block first
    // (the over-long line fault puts its line there).
    TableDevice(const char *fixturePattern, std::vector<Key> keys, std::vector<BlockName> blocks,
                std::vector<std::string> requiredBlocks);

    // Hooks. A Custom value's check; false by default.
    virtual bool validCustom(const Key &, const std::string &) const { return false; }
    // What identifies a stored line: its key, unless a protocol lists one key
    // several times (each then with its own first value).
    virtual std::string identity(const Key &key, const std::string &) const { return key.key; }
    // A block that is not in the block table (answered NAK by default).
    virtual Answer handleUnlisted(const Block &, std::string *) { return Answer::Nak; }
    // After a client's block was applied: the text reported back (the whole
    // stored block by default).
    virtual std::string report(const StoredBlock &stored) const { return stored.text(); }
    // Changes a stored line of the prelude for the faults asked for.
    virtual void alterLine(StoredLine &, const PreludeFaults &) const {}
    // Blocks sent after the state blocks, before END PRELUDE.
    virtual std::vector<std::string> extraPrelude(const PreludeFaults &) const { return {}; }
    // After the fixture loaded.
    virtual void loaded() {}

    StoredBlock *block(const std::string &name);
    const StoredBlock *block(const std::string &name) const;
    const StoredLine *find(const StoredBlock &block, const std::string &id) const;
    StoredLine *find(StoredBlock &block, const std::string &id);
    const Key *findKey(const std::string &key) const;
    const BlockName *findBlock(const std::string &name) const;
    bool validValue(const Key &k, const std::string &v) const;

    std::vector<StoredBlock> m_blocks;

private:
    const char *m_fixturePattern;
    std::vector<Key> m_keys;
    std::vector<BlockName> m_names;
    std::vector<std::string> m_required;
};

// "Key: value" with exactly one blank after the colon.
bool splitLine(const std::string &line, std::string *key, std::string *value);

} // namespace BlockEmulator
