#pragma once

// A set of properties that observers watch: the device's own set and every
// feature object's. Observers are called in the order they were added, under
// the set's lock, with the set's id.

#include "Core.h"
#include "VorlantAPI.h"

#include <vector>

namespace QZN::VorlantAPI {

class CObservablePropertySet
{
public:
    explicit CObservablePropertySet(_VorlantPropertySetId id) : id_(id) {}
    virtual ~CObservablePropertySet();
    CObservablePropertySet(const CObservablePropertySet &) = delete;
    CObservablePropertySet &operator=(const CObservablePropertySet &) = delete;

    // E_POINTER for null; S_FALSE when already there; S_OK (one reference
    // taken) when added.
    virtual HRESULT AddObserver(IVorlantPropertyObserver *observer);
    // S_OK (its reference released) when removed, S_FALSE when not there.
    virtual HRESULT RemoveObserver(IVorlantPropertyObserver *observer);
    virtual void Notify();

    _VorlantPropertySetId propertySetId() const { return id_; }

private:
    Core::Lockable lock_;
    std::vector<IVorlantPropertyObserver *> observers_;
    const _VorlantPropertySetId id_;
};

} // namespace QZN::VorlantAPI
