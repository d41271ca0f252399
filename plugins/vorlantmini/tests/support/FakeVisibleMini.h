#pragma once

// A mini gallery entry for tests of the product card: its unique id and
// name are set by the test, and its connections are made by a function the
// test gives (to an emulated device, or a fake one).

#include "family/VisibleVorlantMini.h"

#include "contract/ProductFamilyBase.h"

#include <functional>

class FakeVisibleMini : public VisibleVorlantMini
{
public:
    using Maker = std::function<VorlantMiniConnection *(FakeVisibleMini *entry)>;

    FakeVisibleMini(const std::string &uniqueId, const QString &name, int model, Maker maker)
        : m_maker(std::move(maker))
    {
        m_uniqueId = uniqueId;
        m_displayName = name;
        setModel(model);
    }

    void rename(const QString &name) { m_displayName = name; }

    bool isLocal() override { return false; }
    VorlantMiniConnection *createConnection() override
    {
        ++connectionsMade;
        return m_maker ? m_maker(this) : nullptr;
    }
    bool hasSmartPanel() override { return false; }
    void refreshFromBonjourInfo() override {}
    DeviceFirmwareUpdater *firmwareUpdater() override { return updater; }

    int connectionsMade = 0;
    // The device's firmware updater (not owned); none by default.
    DeviceFirmwareUpdater *updater = nullptr;

private:
    Maker m_maker;
};

// The sender of the family's device announcements.
class FakeMiniFamily : public ProductFamilyBase
{
public:
    QString familyName() override { return QStringLiteral("VorlantMini"); }
    void start() override {}
};
