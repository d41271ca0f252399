/*
 * Keeps a property set's observers in a vector guarded by lock_. Each observer holds one
 * reference, taken by AddObserver and given back by RemoveObserver or the destructor. Notify calls
 * PropertyChanged with the set's id on each observer, in the order they were added.
 */
#include "PropertySet.h"

#include <algorithm>

namespace QZN::VorlantAPI {

using QZN::Core::Lock;

CObservablePropertySet::~CObservablePropertySet()
{
    Lock lock(lock_, nullptr);
    for (IVorlantPropertyObserver *observer : observers_)
        observer->Release();
    observers_.clear();
}

HRESULT CObservablePropertySet::AddObserver(IVorlantPropertyObserver *observer)
{
    if (!observer)
        return E_POINTER;
    Lock lock(lock_, nullptr);
    // A repeated add takes no second reference, so one RemoveObserver detaches the observer fully.
    if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
        return S_FALSE;
    observers_.push_back(observer);
    observer->AddRef();
    return S_OK;
}

HRESULT CObservablePropertySet::RemoveObserver(IVorlantPropertyObserver *observer)
{
    Lock lock(lock_, nullptr);
    auto it = std::find(observers_.begin(), observers_.end(), observer);
    // Null is answered with S_FALSE, the same as an observer that is not in the list.
    if (!observer || it == observers_.end())
        return S_FALSE;
    observers_.erase(it);
    observer->Release();
    return S_OK;
}

void CObservablePropertySet::Notify()
{
    Lock lock(lock_, nullptr);
    // A copy: an observer that removes itself does not disturb the walk.
    const std::vector<IVorlantPropertyObserver *> observers = observers_;
    for (IVorlantPropertyObserver *observer : observers)
        observer->PropertyChanged(id_);
}

} // namespace QZN::VorlantAPI
