#pragma once

// Change sets and messages: one record per block kind whose fields are all
// optional, and the same record with a writer.
//
// A block's change set is described once, by a table of fields in writer
// order. The table gives the key, how the value is read and written, and
// whether the field belongs to the device's full state; reading a line,
// rendering, merging, clearing and the completeness test all walk it. A block
// with a quirk (a special key form, a special merge, a table of flags) gives
// that field its own FieldSpec, or overrides the operation in its change set.
//
// Adding a block: declare its change set deriving from ChangeSetBase with
// `header`, `blockIndex`, `unknownLineText` and a static `fields()` table,
// then register it with the parser (VorlantTextProtocolParser.cpp).

#include "TextConversion.h"
#include "TextProtocolParser.h"

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace QZN::VorlantAPI {

// ---------------------------------------------------------------------------
// Text sinks that messages render into.

class IMessageSender
{
public:
    virtual ~IMessageSender() = default;
    virtual void Clear() = 0;
    // Formats in the C locale's way for integers and texts; doubles are
    // formatted beforehand with formatDouble. Pieces are not cut.
    void Printf(const char *format, ...) __attribute__((format(printf, 2, 3)));
    virtual void Flush() = 0;

protected:
    virtual void Write(const char *data, size_t length) = 0;
};

class MessageToString : public IMessageSender
{
public:
    void Clear() override { text_.clear(); }
    void Flush() override {}
    const std::string &text() const { return text_; }

protected:
    void Write(const char *data, size_t length) override { text_.append(data, length); }

private:
    std::string text_;
};

// ---------------------------------------------------------------------------
// Field values.

// Text of at most 49 bytes, cut at a character boundary. Texts holding CR, LF
// or NUL are refused by the setters: they cannot stand in a block.
struct Text
{
    static constexpr size_t MaxBytes = 49;
    std::string value;
    bool caseBlind = false;

    Text() = default;
    explicit Text(const char *text) : value(text ? text : "") {}
    explicit Text(std::string text) : value(std::move(text)) {}
    const char *c_str() const { return value.c_str(); }
    bool operator==(const Text &other) const
    {
        return caseBlind ? equalsIgnoringCase(value, other.value) : value == other.value;
    }
};

template <typename T> struct Range
{
    T first{};
    T second{};
    bool operator==(const Range &other) const { return first == other.first && second == other.second; }
};

// An optional value. Set reports whether anything changed.
template <typename T> struct Opt
{
    T value{};
    bool present = false;

    bool Get(T *out) const
    {
        if (!present || !out)
            return false;
        *out = value;
        return true;
    }
    bool Set(const T &newValue)
    {
        if (present && value == newValue)
            return false;
        value = newValue;
        present = true;
        return true;
    }
};

// Text fields keep their comparison rule across Set.
template <> struct Opt<Text>
{
    Text value;
    bool present = false;

    Opt(bool caseBlind = false) { value.caseBlind = caseBlind; }
    bool Get(std::string *out) const
    {
        if (!present || !out)
            return false;
        *out = value.value;
        return true;
    }
    // False, with nothing stored, for a text holding CR, LF or NUL.
    bool Set(std::string_view text)
    {
        if (!isProtocolSafeText(text))
            return false;
        Text cut;
        cut.caseBlind = value.caseBlind;
        cut.value.assign(text.substr(0, Core::Utf8PrefixLength(text, Text::MaxBytes)));
        if (present && value == cut)
            return false;
        value.value = std::move(cut.value);
        present = true;
        return true;
    }
    bool Set(const Text &text) { return Set(std::string_view(text.value)); }
};
using OptText = Opt<Text>;

// ---------------------------------------------------------------------------
// Value codecs: how one value kind is read from a line and written.

struct TextCodec
{
    using Type = Text;
    static bool Read(TextProtocolParser &, const char *, const char *value, OptText &field)
    {
        field.Set(std::string_view(value));
        return true;
    }
    static void Write(IMessageSender &s, const char *key, const Text &v)
    {
        s.Printf("%s: %s\n", key, v.c_str());
    }
};

// Text written only when not empty.
struct NonEmptyTextCodec : TextCodec
{
    static void Write(IMessageSender &s, const char *key, const Text &v)
    {
        if (!v.value.empty())
            TextCodec::Write(s, key, v);
    }
};

// Values read with the parser's value reader of their type.
template <typename T> struct ParsedCodec
{
    using Type = T;
    static bool Read(TextProtocolParser &p, const char *keyWord, const char *value, Opt<T> &field)
    {
        T v;
        if (!p.ParseValue(keyWord, value, &v))
            return false;
        field.Set(v);
        return true;
    }
};

struct BoolCodec : ParsedCodec<bool>
{
    static void Write(IMessageSender &s, const char *key, bool v) { s.Printf("%s: %s\n", key, boolWord(v)); }
};

struct IntCodec : ParsedCodec<int32_t>
{
    static void Write(IMessageSender &s, const char *key, int32_t v) { s.Printf("%s: %d\n", key, v); }
};

struct UIntCodec : ParsedCodec<uint32_t>
{
    static void Write(IMessageSender &s, const char *key, uint32_t v) { s.Printf("%s: %u\n", key, v); }
};

// "0x" and lower-case hexadecimal digits; 0 is not written. A value that does
// not start with "0x" or does not read is dropped without a report.
struct HexCodec
{
    using Type = uint32_t;
    static bool Read(TextProtocolParser &, const char *, const char *value, Opt<uint32_t> &field)
    {
        uint32_t v;
        const char *end = nullptr;
        if (value[0] != '0' || value[1] != 'x' || value[2] == '+' || value[2] == '-' ||
            !readUInt32(value + 2, &v, &end, 16) || end == value + 2)
            return false;
        field.Set(v);
        return true;
    }
    static void Write(IMessageSender &s, const char *key, uint32_t v)
    {
        if (v != 0)
            s.Printf("%s: 0x%x\n", key, v);
    }
};

struct DoubleCodec : ParsedCodec<double>
{
    static void Write(IMessageSender &s, const char *key, double v)
    {
        s.Printf("%s: %s\n", key, formatDouble(v).c_str());
    }
};

// The word table of an enum, as a type (for codecs).
template <typename Enum> struct EnumWords
{
    static const WordTable &table() { return wordTable<Enum>(); }
};

// The report of a value that names no word of its table (key, value).
struct UnknownWordReport
{
    static constexpr const char *text = "Failed to parse %s string \"%s\"\n";
};

// A word of a word table, stored as its index. A value that names no word is
// reported with Report's text (key and value) and stores nothing.
template <typename T, typename Words, typename Report = UnknownWordReport> struct WordCodec
{
    using Type = T;
    static bool Read(TextProtocolParser &p, const char *keyWord, const char *value, Opt<T> &field)
    {
        const WordTable &table = Words::table();
        const int32_t index = wordValue(table, value);
        if (index >= table.size) {
            p.ReportError(Report::text, keyWord, value);
            return false;
        }
        field.Set(static_cast<T>(index));
        return true;
    }
    static void Write(IMessageSender &s, const char *key, T v)
    {
        if (const char *word = valueWord(Words::table(), static_cast<int32_t>(v)))
            s.Printf("%s: %s\n", key, word);
    }
};

template <typename Enum> using EnumCodec = WordCodec<Enum, EnumWords<Enum>>;

template <typename T> struct RangeCodec
{
    using Type = Range<T>;
    static bool Read(TextProtocolParser &p, const char *keyWord, const char *value, Opt<Range<T>> &field)
    {
        Range<T> v;
        if (!p.ParseRange(keyWord, value, &v.first, &v.second))
            return false;
        field.Set(v);
        return true;
    }
    static void Write(IMessageSender &s, const char *key, const Range<T> &v)
    {
        if constexpr (std::is_same_v<T, double>)
            s.Printf("%s: %s %s\n", key, formatDouble(v.first).c_str(), formatDouble(v.second).c_str());
        else if constexpr (std::is_signed_v<T>)
            s.Printf("%s: %d %d\n", key, v.first, v.second);
        else
            s.Printf("%s: %u %u\n", key, v.first, v.second);
    }
};

// ---------------------------------------------------------------------------
// Field descriptions.

template <typename CS> class FieldSpec
{
public:
    explicit FieldSpec(bool inState) : inState_(inState) {}
    virtual ~FieldSpec() = default;
    // Reads the line when `key` is one of this field's keys (true), else
    // leaves it for the next field (false).
    virtual bool Read(CS &cs, const char *key, const char *value, TextProtocolParser &parser) const = 0;
    virtual void Write(const CS &cs, IMessageSender &sender) const = 0;
    virtual bool Merge(CS &cs, const CS &other) const = 0;
    // Whether the field holds everything it can hold (completeness).
    virtual bool Present(const CS &cs) const = 0;
    // Whether the field holds anything at all.
    virtual bool Any(const CS &cs) const { return Present(cs); }
    // Whether the field is part of the device's full state (completeness).
    bool inState() const { return inState_; }

private:
    bool inState_;
};

template <typename CS> using FieldTable = std::vector<std::unique_ptr<const FieldSpec<CS>>>;

// One optional value under one key.
template <typename CS, typename Codec> class ValueField : public FieldSpec<CS>
{
public:
    using Member = Opt<typename Codec::Type> CS::*;
    ValueField(const char *key, Member member, bool inState)
        : FieldSpec<CS>(inState), key_(key), member_(member)
    {}
    bool Read(CS &cs, const char *key, const char *value, TextProtocolParser &parser) const override
    {
        if (!equalsIgnoringCase(key, key_))
            return false;
        Codec::Read(parser, key_, value, cs.*member_);
        return true;
    }
    void Write(const CS &cs, IMessageSender &sender) const override
    {
        if ((cs.*member_).present)
            Codec::Write(sender, key_, (cs.*member_).value);
    }
    bool Merge(CS &cs, const CS &other) const override
    {
        const auto &from = other.*member_;
        return from.present && (cs.*member_).Set(from.value);
    }
    bool Present(const CS &cs) const override { return (cs.*member_).present; }

protected:
    const char *key_;
    Member member_;
};

// N optional values under the keys prefix0 ... prefix(N-1) (decimal index,
// no leading zeros).
template <typename CS, typename Codec, size_t N> class IndexedField : public FieldSpec<CS>
{
public:
    using Member = std::array<Opt<typename Codec::Type>, N> CS::*;
    IndexedField(const char *prefix, Member member, bool inState)
        : FieldSpec<CS>(inState), prefix_(prefix), member_(member)
    {}
    bool Read(CS &cs, const char *key, const char *value, TextProtocolParser &parser) const override
    {
        for (size_t i = 0; i < N; ++i) {
            const std::string k = keyOf(i);
            if (equalsIgnoringCase(key, k)) {
                Codec::Read(parser, k.c_str(), value, (cs.*member_)[i]);
                return true;
            }
        }
        return false;
    }
    void Write(const CS &cs, IMessageSender &sender) const override
    {
        for (size_t i = 0; i < N; ++i)
            if ((cs.*member_)[i].present)
                Codec::Write(sender, keyOf(i).c_str(), (cs.*member_)[i].value);
    }
    bool Merge(CS &cs, const CS &other) const override
    {
        bool changed = false;
        for (size_t i = 0; i < N; ++i)
            if ((other.*member_)[i].present)
                changed |= (cs.*member_)[i].Set((other.*member_)[i].value);
        return changed;
    }
    bool Present(const CS &cs) const override
    {
        for (const auto &v : cs.*member_)
            if (!v.present)
                return false;
        return true;
    }
    bool Any(const CS &cs) const override
    {
        for (const auto &v : cs.*member_)
            if (v.present)
                return true;
        return false;
    }

private:
    std::string keyOf(size_t i) const { return prefix_ + std::to_string(i); }
    std::string prefix_;
    Member member_;
};

// Table builders. The codec defaults to the value kind's own; enums are read
// and written as the words of their table.
template <typename T> struct DefaultCodec
{
    static_assert(std::is_enum_v<T>, "no default codec for this value kind");
    using type = EnumCodec<T>;
};
template <> struct DefaultCodec<Text>
{
    using type = TextCodec;
};
template <> struct DefaultCodec<bool>
{
    using type = BoolCodec;
};
template <> struct DefaultCodec<int32_t>
{
    using type = IntCodec;
};
template <> struct DefaultCodec<uint32_t>
{
    using type = UIntCodec;
};
template <> struct DefaultCodec<double>
{
    using type = DoubleCodec;
};
template <typename T> struct DefaultCodec<Range<T>>
{
    using type = RangeCodec<T>;
};

// The codec given, or the value kind's default when none is.
template <typename Codec, typename T> struct CodecFor
{
    using type = Codec;
};
template <typename T> struct CodecFor<void, T>
{
    using type = typename DefaultCodec<T>::type;
};

// A state field belongs to the device's full state (completeness); a command
// field is a request, not state; an optional field is state the full state
// may lack.
enum FieldRole { stateField, commandField, optionalField };

template <typename Codec = void, typename CS, typename T>
std::unique_ptr<const FieldSpec<CS>> field(const char *key, Opt<T> CS::*member, FieldRole role = stateField)
{
    using C = typename CodecFor<Codec, T>::type;
    return std::make_unique<ValueField<CS, C>>(key, member, role == stateField);
}

template <typename Codec = void, typename CS, typename T, size_t N>
std::unique_ptr<const FieldSpec<CS>> indexedField(const char *prefix, std::array<Opt<T>, N> CS::*member,
                                                  FieldRole role = stateField)
{
    using C = typename CodecFor<Codec, T>::type;
    return std::make_unique<IndexedField<CS, C, N>>(prefix, member, role == stateField);
}

template <typename CS, typename... Specs> FieldTable<CS> makeFieldTable(Specs &&...specs)
{
    FieldTable<CS> table;
    (table.push_back(std::move(specs)), ...);
    return table;
}

// ---------------------------------------------------------------------------
// The operations every change set shares, driven by its field table.

template <typename Derived> struct ChangeSetBase
{
    // Every field absent.
    void Clear() { self() = Derived(); }

    bool Merge(const Derived &other)
    {
        bool changed = false;
        for (const auto &f : Derived::fields())
            changed |= f->Merge(self(), other);
        return changed;
    }
    bool IsComplete() const
    {
        for (const auto &f : Derived::fields())
            if (f->inState() && !f->Present(self()))
                return false;
        return true;
    }
    bool IsEmpty() const
    {
        for (const auto &f : Derived::fields())
            if (f->Any(self()))
                return false;
        return true;
    }
    // Reads one field line; an unknown key is reported with the block's text.
    void ParseLine(const char *key, const char *value, TextProtocolParser &parser)
    {
        for (const auto &f : Derived::fields())
            if (f->Read(self(), key, value, parser))
                return;
        parser.ReportError(Derived::unknownLineText, key);
    }
    void Render(IMessageSender &sender) const
    {
        sender.Clear();
        sender.Printf("%s:\n", Derived::header);
        for (const auto &f : Derived::fields())
            f->Write(self(), sender);
        sender.Printf("\n");
        sender.Flush();
    }
    std::string ToText() const
    {
        MessageToString text;
        self().Render(text);
        return text.text();
    }

private:
    Derived &self() { return static_cast<Derived &>(*this); }
    const Derived &self() const { return static_cast<const Derived &>(*this); }
};

// ---------------------------------------------------------------------------
// Messages.

class TextProtocolMessageBase
{
public:
    virtual ~TextProtocolMessageBase() = default;
    virtual void ToString(IMessageSender &sender) const = 0;
    // The block index of the message's kind.
    virtual int32_t Kind() const = 0;
    // Merges this message's fields into a waiting message of the same kind;
    // false when the waiting one is of another class (a plain query), which
    // this message then replaces.
    virtual bool MergeInto(TextProtocolMessageBase &waiting) const = 0;
    // A new empty message of the same kind: sent, it asks for the block.
    virtual std::unique_ptr<TextProtocolMessageBase> NewQuery() const = 0;

    std::string Text() const
    {
        MessageToString text;
        ToString(text);
        return text.text();
    }

    // Asks the client to remember the rendered text when the message goes out,
    // so that the device's echo of it can be recognised.
    bool pending = true;
};

template <typename CS> class TextProtocolMessage : public TextProtocolMessageBase, public CS
{
public:
    TextProtocolMessage() = default;
    explicit TextProtocolMessage(const CS &changeSet) : CS(changeSet) {}

    void ToString(IMessageSender &sender) const override { CS::Render(sender); }
    int32_t Kind() const override { return CS::blockIndex; }
    bool MergeInto(TextProtocolMessageBase &waiting) const override
    {
        auto *same = dynamic_cast<TextProtocolMessage *>(&waiting);
        if (!same)
            return false;
        same->CS::Merge(*this);
        return true;
    }
    std::unique_ptr<TextProtocolMessageBase> NewQuery() const override
    {
        return std::make_unique<TextProtocolMessage>();
    }
};

} // namespace QZN::VorlantAPI
