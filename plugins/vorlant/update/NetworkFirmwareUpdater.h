#pragma once

#include "update/FirmwareBundle.h"

#include "NetworkUpdateWorker.h"
#include "VisibleNetworkFirmwareUpdaterBase.h"

#include <QString>

#include <array>
#include <memory>

class VorlantStillFrame;

// The worker of a network unit's updater: the shared worker over the update
// protocol with the large family's package (its items, without the version
// record) and two jobs of the family's own: load a still frame from a picture
// file into the unit, or save the unit's still frame to a picture file. The
// picture conversion and the file writing run on the worker thread.
class NetworkFirmwareUpdater : public NetworkUpdateWorker
{
    Q_OBJECT

public:
    enum StillJob { StillLoad = FamilyJob, StillSave = FamilyJob + 1 };

    NetworkFirmwareUpdater(uint16_t productId,
                           const UpdateProtocolConnectionSettings &settings = UpdateProtocolConnectionSettings(),
                           QObject *parent = nullptr);
    ~NetworkFirmwareUpdater() override;

    // False while a job runs; otherwise the still-frame job starts on the
    // worker thread.
    bool startStillFrame(int job, const std::array<uint8_t, 4> &address, int videoMode, const QString &file);

protected:
    QString deviceNoun() const override { return QStringLiteral("unit"); }
    bool acceptsProductId(uint16_t productId) const override;
    std::unique_ptr<NetworkUpdatePackage> createPackage() const override;
    bool sendsRecord() const override { return false; }
    void prepareJob(int job, UpdateProtocolController &controller, QObject *context) override;
    void startFamilyJob(int job) override;
    void familyImageAccepted(int job) override;
    void jobEnded() override;

private:
    void saveStillFrame(uint8_t *data, uint32_t size);

    // Set before the thread starts; read by the run.
    int m_videoMode = 0;
    QString m_file;
    // The run's own (worker thread only).
    std::unique_ptr<VorlantStillFrame> m_still;
};

// The firmware updater of a network unit of the large family: the shared
// updater of a network entry with the still-frame jobs and the model's
// package problem.
class VisibleNetworkFirmwareUpdater : public VisibleNetworkFirmwareUpdaterBase
{
    Q_OBJECT

public:
    VisibleNetworkFirmwareUpdater(uint16_t productId, const BonjourInfo &info,
                                  const UpdateProtocolConnectionSettings &settings = UpdateProtocolConnectionSettings(),
                                  QObject *parent = nullptr);

    QString deviceAddress() const { return info().addressText(); }

    void loadStillFrameFromFile(int videoMode, QString path) override;
    void saveStillFrameToFile(int videoMode, QString path) override;
    QString packageProblem() const override;

    NetworkFirmwareUpdater *worker() const
    {
        return static_cast<NetworkFirmwareUpdater *>(VisibleNetworkFirmwareUpdaterBase::worker());
    }

private:
    uint16_t m_productId;
};
