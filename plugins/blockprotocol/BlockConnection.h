#pragma once

// What the product card, its settings page and the tabs every block-protocol
// family shows (About, Configure) use of a device's connection: its state
// and the signals that tell of it, the device's name and network addresses,
// identify, flush. Each family's connection derives from it and adds its
// settings record and its typed settingsChanged signal. GUI thread only.

#include "DeviceAddresses.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <string>

class BlockConnection : public QObject
{
    Q_OBJECT
public:
    explicit BlockConnection(QObject *parent = nullptr);
    ~BlockConnection() override;

    virtual bool isOpen() const { return m_open; }
    // connectionLost was emitted and connectionOpened has not followed: a
    // connection whose first reads failed as it was made is lost before its
    // owner listens, which reads this once after binding.
    bool isLost() const { return m_lost; }
    // Transport: close the link and emit connectionClosed.
    virtual void close() = 0;
    // Asks the device to identify itself.
    virtual void identify() = 0;
    // Transport: emit settingsFlushed once every change written has been
    // confirmed, or flushFailed when that cannot be.
    virtual void flush() = 0;
    virtual bool isUSB() const = 0;
    virtual bool isNetwork() const = 0;
    virtual bool isFirmwareCurrent() = 0;
    // Empty while the device's firmware package is in place (or the
    // connection updates nothing); else why no update can run, for the user.
    virtual QString firmwarePackageProblem() { return QString(); }

    virtual std::string name() const = 0;
    // A name that cannot travel in the protocol (empty, or holding CR, LF or
    // NUL) is refused: changesRefused tells why and nothing is written.
    virtual void setName(const std::string &label) = 0;
    // The network addresses of the settings record, and an edited copy
    // handed back (the record's other network fields keep their values).
    virtual BlockProtocol::DeviceAddresses addresses() const = 0;
    virtual void setAddresses(const BlockProtocol::DeviceAddresses &addresses) = 0;

signals:
    void settingsFlushed();
    void connectionOpened();
    void connectionClosed();
    void connectionLost();
    // Changes of these groups (the family's group bits) did not reach the
    // device: refused by it, or not sendable; the record shows the device's
    // value again.
    void changesRefused(uint32_t groups, const QString &reason);
    // A flush found changes that were not saved; the reason is for the user.
    void flushFailed(const QString &reason);

protected:
    // The end of a flush whose writes have all been made: settingsFlushed,
    // or flushFailed when one of them failed since the last flush.
    void reportFlush(bool writeFailed);

    bool m_open = false;

private:
    bool m_lost = false;
};
