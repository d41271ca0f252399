/*
 * Holds a device's state as named blocks of "Key: value" lines and checks every value against the
 * key table and block table given at construction. load parses a fixture into m_blocks, refusing
 * unknown blocks, misplaced or malformed fields and duplicates. prelude then sends those blocks
 * between a preamble and END PRELUDE. handle validates a client's block line by line before
 * changing anything, then reports the stored block back. reportServedNetwork and stateText read or
 * overwrite the same m_blocks, so load runs first, and subclasses adjust checks, identities and
 * reports through the virtual hooks.
 */
#include "TableDevice.h"

#include <cstdio>
#include <set>

namespace BlockEmulator {

bool inTable(const char *const *table, const std::string &v)
{
    // A null table, or one whose first entry is null, matches nothing.
    for (; table && *table; ++table)
        if (v == *table)
            return true;
    return false;
}

bool number(const std::string &v, unsigned long long max)
{
    // The length cap and the leading-zero rule run before any digit is read: "0" passes, while
    // "07" and "" fail.
    if (v.empty() || v.size() > 20 || (v.size() > 1 && v[0] == '0'))
        return false;
    unsigned long long n = 0;
    for (char c : v) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + static_cast<unsigned>(c - '0');
        // Checked after each digit: with max 255, "256" goes 2, 25, 256 and fails on its third
        // digit.
        if (n > max)
            return false;
    }
    return true;
}

bool plainText(const std::string &v, size_t max)
{
    if (v.empty() || v.size() > max || v.front() == ' ' || v.back() == ' ')
        return false;
    // Read as unsigned char, so only control bytes and DEL are refused; bytes from 0x80 up pass.
    for (unsigned char c : v)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool address(const std::string &v)
{
    size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        // The first three parts end at the next dot and the fourth runs to the end. "1.2.3.4.5"
        // fails because its last part "4.5" holds a dot, and "1..2.3" fails on its empty second
        // part.
        const size_t end = part < 3 ? v.find('.', start) : v.size();
        if (end == std::string::npos || !number(v.substr(start, end - start), 255))
            return false;
        start = end + 1;
    }
    return true;
}

bool splitLine(const std::string &line, std::string *key, std::string *value)
{
    // The first ": " splits the line and the key keeps its colon: "Label: a: b" gives key "Label:"
    // and value "a: b". A line ending in ": " gives an empty value, which validValue then judges
    // like any other.
    const size_t colon = line.find(": ");
    if (colon == std::string::npos)
        return false;
    *key = line.substr(0, colon + 1);
    *value = line.substr(colon + 2);
    return true;
}

std::string StoredBlock::text() const
{
    std::string t = name + "\n";
    for (const StoredLine &l : lines)
        t += l.key + " " + l.value + "\n";
    return t + "\n";
}

TableDevice::TableDevice(const char *fixturePattern, std::vector<Key> keys, std::vector<BlockName> blocks,
                         std::vector<std::string> required)
    : m_fixturePattern(fixturePattern), m_keys(std::move(keys)), m_names(std::move(blocks)),
      m_required(std::move(required))
{
}

std::string TableDevice::fixtureFor(int model) const
{
    char name[64];
    // snprintf truncates a name past 63 characters; model 7 with "quessa-%02d.txt" gives
    // quessa-07.txt under MINI_EMULATOR_FIXTURES.
    std::snprintf(name, sizeof(name), m_fixturePattern, model);
    return std::string(MINI_EMULATOR_FIXTURES) + "/" + name;
}

const Key *TableDevice::findKey(const std::string &key) const
{
    for (const Key &k : m_keys)
        if (key == k.key)
            return &k;
    return nullptr;
}

const BlockName *TableDevice::findBlock(const std::string &name) const
{
    for (const BlockName &b : m_names)
        if (name == b.name)
            return &b;
    return nullptr;
}

StoredBlock *TableDevice::block(const std::string &name)
{
    // The result points into m_blocks and stays valid only until that vector grows, which happens
    // only in load.
    for (StoredBlock &b : m_blocks)
        if (b.name == name)
            return &b;
    return nullptr;
}

const StoredBlock *TableDevice::block(const std::string &name) const
{
    return const_cast<TableDevice *>(this)->block(name);
}

StoredLine *TableDevice::find(StoredBlock &b, const std::string &id)
{
    for (StoredLine &l : b.lines) {
        const Key *k = findKey(l.key);
        // Lines are matched by what identity returns for their key and value, which by default is
        // the key text.
        if (k && identity(*k, l.value) == id)
            return &l;
    }
    return nullptr;
}

const StoredLine *TableDevice::find(const StoredBlock &b, const std::string &id) const
{
    return const_cast<TableDevice *>(this)->find(const_cast<StoredBlock &>(b), id);
}

bool TableDevice::validValue(const Key &k, const std::string &v) const
{
    switch (k.kind) {
    case Kind::Text:
        return plainText(v, 255);
    case Kind::Label:
        return plainText(v, 63); // the device keeps at most 63 bytes
    case Kind::Address:
        return address(v);
    case Kind::Table:
        return inTable(k.table, v);
    case Kind::Number:
        return number(v, k.max);
    case Kind::One:
        return v == "1";
    case Kind::Integer:
        // A leading minus is cut off before the digits are checked, so "-12" and "12" pass while
        // "+12" fails.
        return number(v[0] == '-' ? v.substr(1) : v, 0x7FFFFFFFull);
    case Kind::Custom:
        return validCustom(k, v);
    }
    return false;
}

bool TableDevice::load(const std::string &fixture, std::string *error)
{
    // Loading starts from an empty state, so a second load replaces the first rather than adding
    // to it.
    m_blocks.clear();
    StoredBlock *open = nullptr;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < fixture.size()) {
        size_t end = fixture.find('\n', start);
        if (end == std::string::npos)
            end = fixture.size();
        const std::string line = fixture.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        auto fail = [&](const std::string &why) {
            *error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        if (!line.empty() && line[0] == '#')
            continue;
        // A blank line closes the open block; the next non-comment line must name a new one.
        if (line.empty()) {
            open = nullptr;
            continue;
        }
        if (!open) {
            if (!findBlock(line))
                return fail("not a state block: " + line);
            m_blocks.push_back(StoredBlock{line, {}});
            open = &m_blocks.back();
            continue;
        }
        std::string key, value;
        const Key *k = nullptr;
        // open->name always came from findBlock, so looking up its bit succeeds. A One key is
        // refused because it is a request and never stored.
        if (!splitLine(line, &key, &value) || !(k = findKey(key)) || !(k->blocks & findBlock(open->name)->bit) ||
            k->kind == Kind::One || !validValue(*k, value))
            return fail("not a valid field of " + open->name + ": " + line);
        // Duplicates are found by identity, so with the default identity a key twice in one block
        // fails, while the same key in two different blocks is allowed.
        if (find(*open, identity(*k, value)))
            return fail("a second " + key + " " + value);
        open->lines.push_back(StoredLine{key, value});
    }
    // Checked only after the whole text was read; the first missing required block is named.
    for (const std::string &name : m_required)
        if (!block(name)) {
            *error = "the fixture needs a block " + name;
            return false;
        }
    loaded();
    return true;
}

std::vector<std::string> TableDevice::prelude(const PreludeFaults &f) const
{
    std::vector<std::string> blocks;
    // An empty version text falls back to "1.0".
    blocks.push_back("PROTOCOL PREAMBLE:\nVersion: " + (f.version.empty() ? std::string("1.0") : f.version) +
                     "\n\n");
    for (const StoredBlock &b : m_blocks) {
        // A copy, so alterLine's values are sent but never stored.
        StoredBlock copy = b;
        for (StoredLine &l : copy.lines)
            alterLine(l, f);
        std::string text = copy.text();
        // The extra Hostname line goes right after the block's name line; a longLine of 5 gives
        // "Hostname: hhhhh".
        if (f.longLine && b.name == m_required.front())
            text.insert(text.find('\n') + 1, "Hostname: " + std::string(f.longLine, 'h') + "\n");
        blocks.push_back(text);
    }
    for (std::string &extra : extraPrelude(f))
        blocks.push_back(std::move(extra));
    blocks.push_back("END PRELUDE:\n\n");
    return blocks;
}

DeviceProtocol::Answer TableDevice::handle(const Block &b, std::string *reports)
{
    if (b.bad)
        return Answer::Nak;
    if (b.name == "PING:")
        return b.lines.empty() ? Answer::Ack : Answer::Nak;
    const BlockName *name = findBlock(b.name);
    if (!name)
        return handleUnlisted(b, reports);
    StoredBlock *stored = block(b.name);
    // A block the table lists but the fixture lacks is refused, as is a block that is only a name.
    if (!name->writable || !stored || b.lines.empty())
        return Answer::Nak;
    // Check every line first: the block is taken whole or not at all.
    std::vector<std::pair<StoredLine *, std::string>> changes;
    std::set<std::string> seen;
    for (const std::string &line : b.lines) {
        std::string key, value;
        const Key *k = nullptr;
        if (!splitLine(line, &key, &value) || !(k = findKey(key)) || !(k->blocks & name->bit) || !k->writable ||
            !validValue(*k, value))
            return Answer::Nak;
        const std::string id = identity(*k, value);
        // A second line with the same identity refuses the whole block: "VLAN ID: 12" then "VLAN
        // ID: 13" answers NAK and changes neither.
        if (!seen.insert(id).second)
            return Answer::Nak;
        // A block holding only "Identify Device: 1" collects no changes, yet answers ACK and
        // reports the whole device block.
        if (k->kind == Kind::One)
            continue; // a request (identify): the device blinks
        StoredLine *target = find(*stored, id);
        // A writable key that the fixture did not place in this block cannot be added by a client.
        if (!target)
            return Answer::Nak;
        changes.emplace_back(target, value);
    }
    // Applied only once every line passed, so a NAK never leaves part of a block behind.
    for (auto &change : changes)
        change.first->value = change.second;
    *reports = report(*stored);
    return Answer::Ack;
}

void TableDevice::reportServedNetwork(const std::string &address, const std::string &subnet,
                                      const std::string &gateway)
{
    StoredBlock *network = block("NETWORK:");
    if (!network)
        return;
    // "Dynamic IP:" is 0 or 1 on one protocol, false or true on the other.
    const StoredLine *dynamic = find(*network, "Dynamic IP:");
    // Without a Dynamic IP line the static fields count as fixed and are overwritten too.
    const bool fixed = !dynamic || dynamic->value == "0" || dynamic->value == "false";
    const struct
    {
        const char *current, *configured;
        const std::string &value;
    } fields[] = {{"Current address:", "Static address:", address},
                  {"Current subnet:", "Static subnet:", subnet},
                  {"Current gateway:", "Static gateway:", gateway}};
    for (StoredLine &line : network->lines)
        for (const auto &field : fields)
            if (line.key == field.current || (fixed && line.key == field.configured))
                line.value = field.value;
}

std::string TableDevice::stateText() const
{
    std::string text;
    // Blocks come out in fixture order; main reads its device fields from the first of them.
    for (const StoredBlock &b : m_blocks)
        text += b.text();
    return text;
}

} // namespace BlockEmulator
