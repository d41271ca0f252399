#pragma once

// The shape every feature object shares: a COM interface whose identity is
// the owning device's, a property set, a copy of the block state the device
// last reported and a copy of its availability answer. Both copies are read
// and merged under the feature's lock, so a getter never sees a value half
// merged. Setters never touch the copies: they queue a one-field message.
//
// A feature names its state and availability change sets; one without an
// availability block uses NoAvailability. A feature that shows only some
// fields of a shared block overrides OwnFieldsChanged.

#include "ChangeSet.h"
#include "PropertySet.h"
#include "TextConversion.h"

#include <string>

namespace QZN::VorlantAPI {

class CVorlantDevice;

// Routes IUnknown and message queueing to the owning device (VorlantDevice.cpp).
HRESULT deviceQueryInterface(CVorlantDevice *device, REFIID riid, void **ppv);
ULONG deviceAddRef(CVorlantDevice *device);
ULONG deviceRelease(CVorlantDevice *device);
HRESULT deviceQueueMessage(CVorlantDevice *device, TextProtocolMessageBase *message);

// Whether merging `received` would change one of the named fields of
// `stored` (for features that show some fields of a shared block).
template <typename CS, typename... Ts>
bool fieldsChanged(const CS &stored, const CS &received, Opt<Ts> CS::*...members)
{
    auto changed = [&](auto member) {
        const auto &from = received.*member;
        const auto &to = stored.*member;
        return from.present && (!to.present || !(to.value == from.value));
    };
    return (changed(members) || ...);
}

struct NoAvailability : ChangeSetBase<NoAvailability>
{
    static const FieldTable<NoAvailability> &fields()
    {
        static const FieldTable<NoAvailability> none;
        return none;
    }
};

template <typename Interface, typename StateSet, typename AvailabilitySet = NoAvailability>
class CVorlantFeature : public Interface, public CObservablePropertySet
{
public:
    using State = StateSet;
    using Availability = AvailabilitySet;

    CVorlantFeature(CVorlantDevice *device, _VorlantPropertySetId id, bool announceAvailability)
        : CObservablePropertySet(id), device_(device), announceAvailability_(announceAvailability)
    {}

    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        return deviceQueryInterface(device_, riid, ppv);
    }
    ULONG AddRef() override { return deviceAddRef(device_); }
    ULONG Release() override { return deviceRelease(device_); }

    // Merges a reported block; announces when one of this feature's own
    // fields changed and `notify` is set.
    void MergeDeviceState(const State &received, bool notify)
    {
        bool changed;
        {
            Core::Lock lock(valuesLock_, nullptr);
            changed = OwnFieldsChanged(state_, received);
            state_.Merge(received);
            DropCommands(state_);
        }
        if (changed && notify)
            Notify();
    }
    void MergeAvailability(const Availability &received)
    {
        bool changed;
        {
            Core::Lock lock(valuesLock_, nullptr);
            changed = availability_.Merge(received);
        }
        if (changed && announceAvailability_)
            Notify();
    }
    virtual bool IsStateComplete() const
    {
        Core::Lock lock(valuesLock_, nullptr);
        return state_.IsComplete() && availability_.IsComplete();
    }
    std::string RenderSettings() const
    {
        Core::Lock lock(valuesLock_, nullptr);
        return TextProtocolMessage<State>(state_).Text();
    }
    void ClearDeviceState()
    {
        Core::Lock lock(valuesLock_, nullptr);
        state_.Clear();
        availability_.Clear();
    }

protected:
    // Whether merging `received` changes a field this feature shows.
    virtual bool OwnFieldsChanged(const State &stored, const State &received) const
    {
        State copy = stored;
        return copy.Merge(received);
    }
    // Whether the state copy is complete, whatever the availability copy holds
    // (for features whose availability is not part of the full state).
    bool IsBlockComplete() const
    {
        Core::Lock lock(valuesLock_, nullptr);
        return state_.IsComplete();
    }
    // Removes requests (resets and the like) from the merged state copy: they
    // act once and are no settings, so they never reach a settings file.
    virtual void DropCommands(State &state) const { (void)state; }

    // Getter of one state field (E_POINTER, E_FAIL when not reported).
    template <typename T, typename Out> HRESULT getState(Opt<T> State::*member, Out *out) const
    {
        return getValue(state_.*member, out);
    }
    // The same for a field of either copy that is no plain member (an
    // element of an array).
    template <typename T, typename Out> HRESULT getValue(const Opt<T> &field, Out *out) const
    {
        if (!out)
            return E_POINTER;
        Core::Lock lock(valuesLock_, nullptr);
        if (!field.present)
            return E_FAIL;
        *out = static_cast<Out>(field.value);
        return S_OK;
    }
    HRESULT getText(const OptText &field, BSTR *out) const
    {
        if (!out)
            return E_POINTER;
        Core::Lock lock(valuesLock_, nullptr);
        if (!field.present)
            return E_FAIL;
        return Core::Utf8ToBstr(out, field.value.value) == S_OK ? S_OK : E_FAIL;
    }
    // Range getter (E_POINTER, E_FAIL before the device's answer).
    template <typename T, typename Out>
    HRESULT getRange(Opt<Range<T>> Availability::*member, Out *min, Out *max) const
    {
        return getRange(availability_.*member, min, max);
    }
    template <typename T, typename Out> HRESULT getRange(const Opt<Range<T>> &range, Out *min, Out *max) const
    {
        if (!min || !max)
            return E_POINTER;
        Core::Lock lock(valuesLock_, nullptr);
        if (!range.present)
            return E_FAIL;
        *min = static_cast<Out>(range.value.first);
        *max = static_cast<Out>(range.value.second);
        return S_OK;
    }
    // Whether a member stood in the device's last list of a word list field:
    // E_POINTER, E_INVALIDARG outside the enum, else 1 or 0 (0 before any
    // answer) and S_OK.
    template <typename Flags, typename Enum>
    HRESULT queryList(Opt<Flags> Availability::*member, Enum value, LONG *out) const
    {
        if (!out)
            return E_POINTER;
        if (int32_t(value) < 0 || size_t(int32_t(value)) >= Flags().size())
            return E_INVALIDARG;
        Core::Lock lock(valuesLock_, nullptr);
        *out = (availability_.*member).value.test(size_t(value)) ? 1 : 0;
        return S_OK;
    }
    // An availability flag: the device's last answer, 0 before any.
    HRESULT availabilityFlag(Opt<bool> Availability::*member, LONG *out) const
    {
        if (!out)
            return E_POINTER;
        Core::Lock lock(valuesLock_, nullptr);
        *out = (availability_.*member).value ? 1 : 0;
        return S_OK;
    }
    // One-field setters: a value as it is, an enum value inside its members
    // (E_INVALIDARG otherwise), a truth value (any non-zero is true).
    template <typename T, typename V> HRESULT setValue(Opt<T> State::*member, V value)
    {
        return queue([&](State &cs) { (cs.*member).Set(static_cast<T>(value)); });
    }
    template <typename Enum> HRESULT setEnum(Opt<Enum> State::*member, Enum value)
    {
        if (int32_t(value) < 0 || int32_t(value) >= memberCount<Enum>())
            return E_INVALIDARG;
        return setValue(member, value);
    }
    HRESULT setFlag(Opt<bool> State::*member, LONG value) { return setValue(member, value != 0); }

    // Queues a message of the feature's block built by `fill`.
    template <typename Fill> HRESULT queue(Fill fill)
    {
        auto message = std::make_unique<TextProtocolMessage<State>>();
        fill(static_cast<State &>(*message));
        return deviceQueueMessage(device_, message.release());
    }
    // A text setter's argument: null and texts that cannot stand in a block
    // are refused.
    static HRESULT textArgument(BSTR text, std::string &utf8)
    {
        if (!text)
            return E_INVALIDARG;
        if (Core::BstrToUtf8String(text, utf8) != S_OK || !isProtocolSafeText(utf8))
            return E_INVALIDARG;
        return S_OK;
    }

    CVorlantDevice *const device_;
    mutable Core::Lockable valuesLock_;
    State state_;
    Availability availability_;

private:
    const bool announceAvailability_;
};

} // namespace QZN::VorlantAPI
