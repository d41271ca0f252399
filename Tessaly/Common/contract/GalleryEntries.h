#pragma once

// The gallery entries of a family, one announced per device:
// a USB entry hides the network entries of the same device, a newer network
// entry replaces an older one, and removing the shown entry announces a
// hidden one again. Entries stand for the same device when their unique ids
// are equal; an empty unique id names no device (only a new announcement of
// the same DNS-SD instance is then the same device). The list owns its
// entries and announces them through the family's signals. GUI thread only.
//
// `Entry` is the family's entry class (isUSB, uniqueId, isHidden, setHidden,
// matchesBonjourInfo, and matchesUSBDevice for findByUSBDevice);
// `BonjourEntry` its DNS-SD entry (info).

#include "contract/ProductFamilyBase.h"
#include "discovery/BonjourInfo.h"

#include <QList>

#include <functional>
#include <string>

template <typename Entry, typename BonjourEntry>
class GalleryEntries
{
public:
    // forgetting (may be empty): told of an entry just before it is deleted.
    explicit GalleryEntries(ProductFamilyBase *family, std::function<void(Entry *)> forgetting = {})
        : m_family(family), m_forgetting(std::move(forgetting))
    {
    }
    ~GalleryEntries() { qDeleteAll(m_entries); }
    GalleryEntries(const GalleryEntries &) = delete;
    GalleryEntries &operator=(const GalleryEntries &) = delete;

    const QList<Entry *> &entries() const { return m_entries; }
    bool contains(Entry *entry) const { return m_entries.contains(entry); }

    Entry *findByBonjourInfo(const BonjourInfo &info) const
    {
        for (Entry *entry : m_entries)
            if (entry->matchesBonjourInfo(info))
                return entry;
        return nullptr;
    }
    template <typename Box>
    Entry *findByUSBDevice(Box *box) const
    {
        for (Entry *entry : m_entries)
            if (entry->matchesUSBDevice(box))
                return entry;
        return nullptr;
    }
    // The entries whose unique id equals it byte for byte; none for an
    // empty id.
    QList<Entry *> withUniqueId(const std::string &uniqueId) const
    {
        QList<Entry *> found;
        if (uniqueId.empty())
            return found;
        for (Entry *entry : m_entries)
            if (entry->uniqueId() == uniqueId)
                found.append(entry);
        return found;
    }

    // Takes the entry (an entry already listed is left alone).
    void add(Entry *entry)
    {
        if (!entry || m_entries.contains(entry))
            return;
        const QList<Entry *> same = sameDevice(entry);
        m_entries.append(entry);
        if (entry->isUSB()) {
            for (Entry *other : same) {
                other->setHidden(true);
                emit m_family->deviceRemoved(other);
            }
            emit m_family->deviceArrived(entry);
            return;
        }
        bool usbPresent = false;
        for (Entry *other : same) {
            if (other->isUSB()) {
                usbPresent = true;
                continue;
            }
            // An older announcement of the same device: the new one replaces it.
            m_entries.removeOne(other);
            if (!other->isHidden())
                emit m_family->deviceRemoved(other);
            forget(other);
            delete other;
        }
        if (usbPresent)
            entry->setHidden(true);
        else
            emit m_family->deviceArrived(entry);
    }

    // Removes and deletes the entry; when it was shown, another entry of the
    // same device is shown instead.
    void remove(Entry *entry)
    {
        if (!entry || !m_entries.contains(entry))
            return;
        forget(entry);
        const bool wasHidden = entry->isHidden();
        m_entries.removeOne(entry);
        if (!wasHidden)
            emit m_family->deviceRemoved(entry);
        const std::string uniqueId = entry->uniqueId();
        delete entry;
        if (wasHidden)
            return;
        const QList<Entry *> same = withUniqueId(uniqueId);
        if (!same.isEmpty()) {
            same.first()->setHidden(false);
            emit m_family->deviceArrived(same.first());
        }
    }

    // A USB entry announced before its unique id was known has become ready:
    // it now hides the shown entries of the same device.
    void hideOthersOf(Entry *entry)
    {
        if (!entry || !m_entries.contains(entry) || entry->isHidden())
            return;
        for (Entry *other : withUniqueId(entry->uniqueId())) {
            if (other == entry || other->isHidden())
                continue;
            other->setHidden(true);
            emit m_family->deviceRemoved(other);
        }
    }

private:
    void forget(Entry *entry)
    {
        if (m_forgetting)
            m_forgetting(entry);
    }

    // The entries that stand for the same device as the given one.
    QList<Entry *> sameDevice(Entry *entry) const
    {
        if (!entry->uniqueId().empty())
            return withUniqueId(entry->uniqueId());
        // Without a unique id only a new announcement of the same DNS-SD
        // instance is the same device; two devices without ids never hide
        // or replace each other.
        QList<Entry *> found;
        auto *network = dynamic_cast<BonjourEntry *>(entry);
        if (!network)
            return found;
        for (Entry *other : m_entries)
            if (other != entry && other->uniqueId().empty() && other->matchesBonjourInfo(network->info()))
                found.append(other);
        return found;
    }

    ProductFamilyBase *m_family;
    std::function<void(Entry *)> m_forgetting;
    QList<Entry *> m_entries;
};

