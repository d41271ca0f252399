#pragma once

// A set of properties that observers watch: the device's own set and every
// feature object's. Observers are called in the order they were added, under
// the set's lock, with the set's id.

#include "Core.h"
#include "VorlantAPI.h"

#include <vector>

namespace QZN::VorlantAPI {

// Observers in the order they were added, each holding one reference,
// guarded by one lock.
template <typename Observer> class ObserverList
{
public:
    ObserverList() = default;
    ~ObserverList() { Clear(); }
    ObserverList(const ObserverList &) = delete;
    ObserverList &operator=(const ObserverList &) = delete;

    // E_POINTER for null; S_FALSE when already there; S_OK (one reference
    // taken) when added.
    HRESULT Add(Observer *observer)
    {
        if (!observer)
            return E_POINTER;
        Core::Lock lock(lock_, nullptr);
        for (Observer *o : observers_)
            if (o == observer)
                return S_FALSE;
        observers_.push_back(observer);
        observer->AddRef();
        return S_OK;
    }
    // S_OK (its reference released) when removed, S_FALSE when not there.
    HRESULT Remove(Observer *observer)
    {
        Core::Lock lock(lock_, nullptr);
        for (auto it = observers_.begin(); it != observers_.end(); ++it)
            if (*it == observer && observer) {
                observers_.erase(it);
                observer->Release();
                return S_OK;
            }
        return S_FALSE;
    }
    void Clear()
    {
        Core::Lock lock(lock_, nullptr);
        for (Observer *o : observers_)
            o->Release();
        observers_.clear();
    }
    // Calls `call` on every observer under the lock. The walk goes over a copy
    // of the list that holds its own references, so an observer removed during
    // the walk (by itself or by another one on this thread) is neither skipped
    // nor destroyed while the walk may still call it.
    template <typename Call> void ForEach(Call call)
    {
        Core::Lock lock(lock_, nullptr);
        const std::vector<Observer *> observers = observers_;
        for (Observer *o : observers)
            o->AddRef();
        for (Observer *o : observers)
            call(o);
        for (Observer *o : observers)
            o->Release();
    }

    // Runs `body` under the list's lock, so that a step can be ordered with
    // the calls of ForEach on other threads.
    template <typename Body> void Locked(Body body)
    {
        Core::Lock lock(lock_, nullptr);
        body();
    }

private:
    Core::Lockable lock_;
    std::vector<Observer *> observers_;
};

class CObservablePropertySet
{
public:
    explicit CObservablePropertySet(_VorlantPropertySetId id) : id_(id) {}
    virtual ~CObservablePropertySet() = default;
    CObservablePropertySet(const CObservablePropertySet &) = delete;
    CObservablePropertySet &operator=(const CObservablePropertySet &) = delete;

    virtual HRESULT AddObserver(IVorlantPropertyObserver *observer) { return observers_.Add(observer); }
    virtual HRESULT RemoveObserver(IVorlantPropertyObserver *observer) { return observers_.Remove(observer); }
    virtual void Notify()
    {
        observers_.ForEach([this](IVorlantPropertyObserver *o) { o->PropertyChanged(id_); });
    }

    // A change of this set was refused: observers that answer
    // IVorlantRefusalObserver are told so, then every observer hears of the
    // set as after any change.
    virtual void NotifyRefused()
    {
        observers_.ForEach([this](IVorlantPropertyObserver *o) {
            IVorlantRefusalObserver *refusals = nullptr;
            if (o->QueryInterface(IID_IVorlantRefusalObserver, reinterpret_cast<void **>(&refusals)) == S_OK &&
                refusals) {
                refusals->ChangeRefused(id_);
                refusals->Release();
            }
        });
        Notify();
    }

    _VorlantPropertySetId propertySetId() const { return id_; }

private:
    ObserverList<IVorlantPropertyObserver> observers_;
    const _VorlantPropertySetId id_;
};

} // namespace QZN::VorlantAPI
