#pragma once

// Field kinds of the video blocks beyond the common ones: enum words whose
// unknown values are reported and leave the field as it was, word lists kept
// as one flag per member, and an availability flag that counts as changed by
// its value alone.

#include "ChangeSet.h"

#include <bitset>

namespace QZN::VorlantAPI {

// The flags of a word list: one per member of the enum.
template <typename Enum> using WordFlags = std::bitset<size_t(memberCount<Enum>())>;

// One enum word under one key. A word that names no member leaves the field
// as it was and is reported with `invalidText` (arguments: the key, the
// value), or dropped without a report when `invalidText` is null.
template <typename CS, typename Enum> class WordField : public ValueField<CS, EnumCodec<Enum>>
{
public:
    using Member = Opt<Enum> CS::*;
    WordField(const char *key, Member member, const char *invalidText, bool inState)
        : ValueField<CS, EnumCodec<Enum>>(key, member, inState), invalidText_(invalidText)
    {}
    bool Read(CS &cs, const char *key, const char *value, TextProtocolParser &parser) const override
    {
        if (!equalsIgnoringCase(key, this->key_))
            return false;
        const int32_t v = wordValue(wordTable<Enum>(), value);
        if (v < 0 || v >= memberCount<Enum>()) {
            if (invalidText_)
                parser.ReportError(invalidText_, this->key_, value);
            return true;
        }
        (cs.*(this->member_)).Set(static_cast<Enum>(v));
        return true;
    }

private:
    const char *invalidText_;
};

// Takes `from` when present; a change only when the value differs (a value
// that becomes present equal to the stored default is no change).
template <typename T> bool takeByValue(Opt<T> &to, const Opt<T> &from)
{
    if (!from.present)
        return false;
    const bool changed = !(to.value == from.value);
    to.value = from.value;
    to.present = true;
    return changed;
}

// What makes a word list present: any word, or (in some blocks) a word that
// names a member, so that a line of unknown words changes nothing.
enum ListPresence { anyWordPresent, memberWordPresent };

// A list of enum words ("Key: Word1 Word2"), kept as a present flag and one
// flag per member; written only when it holds a word. A line with at least one word (or one member's word,
// see ListPresence) makes the list present; words that name no member set nothing. Merging counts as a change
// only when a flag differs, so a first answer whose flags are all clear is no change.
template <typename CS, typename Enum> class WordListField : public FieldSpec<CS>
{
public:
    using Member = Opt<WordFlags<Enum>> CS::*;
    WordListField(const char *key, Member member, bool inState, ListPresence presence = anyWordPresent)
        : FieldSpec<CS>(inState), key_(key), member_(member), presence_(presence)
    {}
    bool Read(CS &cs, const char *key, const char *value, TextProtocolParser &) const override
    {
        if (!equalsIgnoringCase(key, key_))
            return false;
        std::vector<int32_t> list;
        TextProtocolParser::ParseEnumList(value, wordTable<Enum>(), list);
        if (list.empty())
            return true;
        WordFlags<Enum> flags;
        for (int32_t v : list)
            if (v >= 0 && v < memberCount<Enum>())
                flags.set(size_t(v));
        if (presence_ == memberWordPresent && flags.none())
            return true;
        (cs.*member_).value = flags;
        (cs.*member_).present = true;
        return true;
    }
    void Write(const CS &cs, IMessageSender &sender) const override
    {
        // A list without a word cannot be read back ("Key:" has no value),
        // so it is not written.
        const auto &f = cs.*member_;
        if (!f.present || f.value.none())
            return;
        sender.Printf("%s:", key_);
        for (int32_t v = 0; v < memberCount<Enum>(); ++v)
            if (f.value.test(size_t(v)))
                sender.Printf(" %s", valueWord(static_cast<Enum>(v)));
        sender.Printf("\n");
    }
    bool Merge(CS &cs, const CS &other) const override { return takeByValue(cs.*member_, other.*member_); }
    bool Present(const CS &cs) const override { return (cs.*member_).present; }

private:
    const char *key_;
    Member member_;
    ListPresence presence_;
};

// A truth value that counts as changed only when its value differs from the
// stored one, which starts as false; merging marks it present either way.
template <typename CS> class ValueChangedFlagField : public ValueField<CS, BoolCodec>
{
public:
    using ValueField<CS, BoolCodec>::ValueField;
    bool Merge(CS &cs, const CS &other) const override
    {
        return takeByValue(cs.*(this->member_), other.*(this->member_));
    }
};

// Table builders.
template <typename CS, typename Enum>
std::unique_ptr<const FieldSpec<CS>> wordField(const char *key, Opt<Enum> CS::*member,
                                               const char *invalidText, FieldRole role = stateField)
{
    return std::make_unique<WordField<CS, Enum>>(key, member, invalidText, role == stateField);
}

template <typename Enum, typename CS>
std::unique_ptr<const FieldSpec<CS>> wordListField(const char *key, Opt<WordFlags<Enum>> CS::*member,
                                                   FieldRole role = stateField,
                                                   ListPresence presence = anyWordPresent)
{
    return std::make_unique<WordListField<CS, Enum>>(key, member, role == stateField, presence);
}

// A range whose failure reports name `Name::keyWord` rather than the key
// (some blocks name the block there).
template <typename T, typename Name> struct NamedRangeCodec : RangeCodec<T>
{
    static bool Read(TextProtocolParser &p, const char *, const char *value, Opt<Range<T>> &field)
    {
        return RangeCodec<T>::Read(p, Name::keyWord, value, field);
    }
};

} // namespace QZN::VorlantAPI
