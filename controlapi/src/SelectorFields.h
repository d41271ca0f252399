#pragma once

// Field kinds of the ancillary, genlock and 3D blocks: tables of flags filled
// row by row under a selector line, ranges filed under a selector line, BCD
// timecodes, and fields that are written but never read.

#include "BlockFields.h"

#include <bitset>
#include <functional>

namespace QZN::VorlantAPI {

// A word table without an enum, as a type (for WordCodec).
template <const WordTable &Table> struct TableWords
{
    static const WordTable &table() { return Table; }
};

// ---------------------------------------------------------------------------
// A BCD timecode, written "HH:MM:SS;FF" (always with the drop-frame mark) and
// read with any separators. A malformed text is dropped without a report.
struct BcdTimecodeCodec
{
    using Type = uint32_t;
    static bool Read(TextProtocolParser &, const char *, const char *value, Opt<uint32_t> &field)
    {
        uint32_t bcd = 0;
        if (!ParseBcdTimecode(value, &bcd))
            return false;
        field.Set(bcd);
        return true;
    }
    static void Write(IMessageSender &s, const char *key, uint32_t v)
    {
        char text[12];
        if (FormatBcdTimecode(v, true, text, sizeof(text)))
            s.Printf("%s: %s\n", key, text);
    }
};

// A field that the writer writes but the reader does not know: its key read
// back is an unknown line of the block.
template <typename CS, typename Codec> class WriteOnlyField : public ValueField<CS, Codec>
{
public:
    using ValueField<CS, Codec>::ValueField;
    bool Read(CS &, const char *, const char *, TextProtocolParser &) const override { return false; }
};

template <typename Codec = void, typename CS, typename T>
std::unique_ptr<const FieldSpec<CS>> writeOnlyField(const char *key, Opt<T> CS::*member)
{
    using C = typename CodecFor<Codec, T>::type;
    return std::make_unique<WriteOnlyField<CS, C>>(key, member, false);
}

// ---------------------------------------------------------------------------
// A word list read against a table given at run time (the video modes, for
// one): the flags of the words it names; true when it names at least one.
// Words that name no member are skipped.
template <size_t N> bool readListFlags(const char *value, const WordTable &table, std::bitset<N> &flags)
{
    std::vector<int32_t> values;
    TextProtocolParser::ParseEnumList(value, table, values);
    bool any = false;
    for (int32_t v : values)
        if (v >= 0 && size_t(v) < N && v < table.size) {
            flags.set(size_t(v));
            any = true;
        }
    return any;
}

// "Key: word word ...": one blank and one word per set flag, in table order.
template <size_t N>
void writeListFlags(IMessageSender &s, const char *key, const WordTable &table, const std::bitset<N> &flags)
{
    s.Printf("%s:", key);
    for (size_t i = 0; i < N; ++i)
        if (flags.test(i))
            if (const char *word = valueWord(table, int32_t(i)))
                s.Printf(" %s", word);
    s.Printf("\n");
}

// ---------------------------------------------------------------------------
// Selector lines: a line that chooses the row the following lines of the
// block fill ("Video mode: 1080i50", "Timecode frame height: 1080"). The row
// is kept in one of the parser's context values, which every block end
// resets.

struct RowSelector
{
    const char *key;
    size_t rows;
    // Reads a selector line's value into the parser's context (reporting a
    // value it cannot use).
    std::function<void(TextProtocolParser &, const char *value)> select;
    // The row the context names, or `rows` for none.
    std::function<size_t(const TextProtocolParser &)> current;
    // The selector value that names a row, as written.
    std::function<std::string(size_t row)> valueText;
};

// A selector over the 34 video modes, kept in the parser's current input or
// output mode. A value that names no mode sets the mode to none and is
// reported with `invalidText` (one %s, the value; or two, `key` and the
// value, when `reportKey` is set).
RowSelector videoModeSelector(const char *key, int32_t TextProtocolParser::*mode, const char *invalidText,
                              bool reportKey);

// A table of flags with one present flag for the whole table, filled row by
// row: a selector line, then a word-list line whose words set flags of that
// row. A list line while no row is selected changes nothing. A received table
// replaces the whole stored one.
template <size_t Rows, size_t Columns> struct FlagTable
{
    std::bitset<Rows * Columns> flags;
    bool operator==(const FlagTable &other) const { return flags == other.flags; }
    bool test(int32_t row, int32_t column) const
    {
        return row >= 0 && size_t(row) < Rows && column >= 0 && size_t(column) < Columns &&
               flags.test(size_t(row) * Columns + size_t(column));
    }
};

template <typename CS, size_t Rows, size_t Columns> class FlagTableField : public FieldSpec<CS>
{
public:
    using Member = Opt<FlagTable<Rows, Columns>> CS::*;
    FlagTableField(RowSelector selector, const char *listKey, const WordTable &table, Member member,
                   bool inState)
        : FieldSpec<CS>(inState), selector_(std::move(selector)), listKey_(listKey), table_(table),
          member_(member)
    {}
    bool Read(CS &cs, const char *key, const char *value, TextProtocolParser &parser) const override
    {
        if (equalsIgnoringCase(key, selector_.key)) {
            selector_.select(parser, value);
            return true;
        }
        if (!equalsIgnoringCase(key, listKey_))
            return false;
        const size_t row = selector_.current(parser);
        if (row >= Rows)
            return true;
        std::bitset<Columns> columns;
        if (!readListFlags<Columns>(value, table_, columns))
            return true;
        auto &table = cs.*member_;
        for (size_t c = 0; c < Columns; ++c)
            if (columns.test(c))
                table.value.flags.set(row * Columns + c);
        table.present = true;
        return true;
    }
    void Write(const CS &cs, IMessageSender &sender) const override
    {
        const auto &table = cs.*member_;
        if (!table.present)
            return;
        for (size_t row = 0; row < Rows; ++row) {
            std::bitset<Columns> columns;
            for (size_t c = 0; c < Columns; ++c)
                columns[c] = table.value.flags.test(row * Columns + c);
            if (columns.none())
                continue;
            sender.Printf("%s: %s\n", selector_.key, selector_.valueText(row).c_str());
            writeListFlags<Columns>(sender, listKey_, table_, columns);
        }
    }
    bool Merge(CS &cs, const CS &other) const override
    {
        const auto &from = other.*member_;
        if (!from.present)
            return false;
        auto &to = cs.*member_;
        const bool changed = !(to.value == from.value);
        to.value = from.value;
        to.present = true;
        return changed;
    }
    bool Present(const CS &cs) const override { return (cs.*member_).present; }

private:
    RowSelector selector_;
    const char *listKey_;
    const WordTable &table_;
    Member member_;
};

// Ranges filed by row: a selector line, then range lines that fill that row's
// entry of their arrays. Range lines while no row is selected are dropped
// silently. The writer writes, for every row whose ranges are all present,
// the selector line and the range lines.
template <typename CS, typename T, size_t Rows> class RangeRowsField : public FieldSpec<CS>
{
public:
    using Member = std::array<Opt<Range<T>>, Rows> CS::*;
    struct RangeKey
    {
        const char *key;
        Member member;
        const char *reportKey; // the key word of the range parser's report
    };
    RangeRowsField(RowSelector selector, std::vector<RangeKey> ranges, bool inState)
        : FieldSpec<CS>(inState), selector_(std::move(selector)), ranges_(std::move(ranges))
    {}
    bool Read(CS &cs, const char *key, const char *value, TextProtocolParser &parser) const override
    {
        if (equalsIgnoringCase(key, selector_.key)) {
            selector_.select(parser, value);
            return true;
        }
        for (const RangeKey &range : ranges_) {
            if (!equalsIgnoringCase(key, range.key))
                continue;
            Range<T> v;
            if (!parser.ParseRange(range.reportKey, value, &v.first, &v.second))
                return true;
            const size_t row = selector_.current(parser);
            if (row < Rows)
                (cs.*range.member)[row].Set(v);
            return true;
        }
        return false;
    }
    void Write(const CS &cs, IMessageSender &sender) const override
    {
        for (size_t row = 0; row < Rows; ++row) {
            if (!rowPresent(cs, row))
                continue;
            sender.Printf("%s: %s\n", selector_.key, selector_.valueText(row).c_str());
            for (const RangeKey &range : ranges_)
                RangeCodec<T>::Write(sender, range.key, (cs.*range.member)[row].value);
        }
    }
    bool Merge(CS &cs, const CS &other) const override
    {
        bool changed = false;
        for (const RangeKey &range : ranges_)
            for (size_t row = 0; row < Rows; ++row)
                if ((other.*range.member)[row].present)
                    changed |= (cs.*range.member)[row].Set((other.*range.member)[row].value);
        return changed;
    }
    bool Present(const CS &cs) const override
    {
        for (size_t row = 0; row < Rows; ++row)
            if (!rowPresent(cs, row))
                return false;
        return true;
    }
    bool Any(const CS &cs) const override
    {
        for (const RangeKey &range : ranges_)
            for (const auto &entry : cs.*range.member)
                if (entry.present)
                    return true;
        return false;
    }

private:
    bool rowPresent(const CS &cs, size_t row) const
    {
        for (const RangeKey &range : ranges_)
            if (!(cs.*range.member)[row].present)
                return false;
        return true;
    }
    RowSelector selector_;
    std::vector<RangeKey> ranges_;
};

} // namespace QZN::VorlantAPI
