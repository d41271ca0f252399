#pragma once

// The firmware updater of a box on USB: it compares the box's firmware-info
// record with the package of the box's product id and programs the box from
// that package on a thread of its own (USBFirmwareUpdateThread), reporting
// progress and the outcome as the framework's signals on the GUI thread.

#include "BroadcastXmegaFirmware.h"
#include "FirmwareItems.h"

#include "contract/DeviceFirmwareUpdater.h"
#include "thread/WorkerThread.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace XmegaBox {
class BoxWorker;
}

// Programs one box from one package on a worker thread of its own. Its
// results: 0 programmed, 3 failed (programming failed, or the package has
// nothing to program). The object lives on the GUI thread, and so do its
// signals: progress and the result cross from the worker through the
// WorkerThread hand-over, not as Qt events.
class USBFirmwareUpdateThread : public QObject
{
    Q_OBJECT

public:
    enum Result { Programmed = 0, ProgrammingFailed = 3 };

    // `keepAlive` holds the box for as long as the thread object lives.
    USBFirmwareUpdateThread(XmegaBox::IXmegaProgramming *box, std::shared_ptr<void> keepAlive,
                            std::shared_ptr<const BroadcastXmegaFirmware> package, QObject *parent = nullptr);
    // Waits for a running programming (see deleteWhenFinished).
    ~USBFirmwareUpdateThread() override;

    // Starts the programming; false while one runs.
    bool start();
    // From start until firmwareUpdated and finished have been emitted.
    bool isRunning() const { return m_worker.isRunning(); }
    // Waits for the programming to end; its progress, result and finished
    // are emitted before this returns.
    void wait() { m_worker.wait(); }
    // A running programming is not waited for: the object deletes itself
    // once it has ended. One that does not run is deleted at once, or, from
    // a slot of its outcome, once that has been told.
    void deleteWhenFinished();

signals:
    // On the object's (GUI) thread.
    void firmwareProgress(int percent);
    void firmwareUpdated(int result);
    // After firmwareUpdated; the run has ended and another may start.
    void finished();

private:
    // The box's programming reports through this, on the worker.
    class Progress : public XmegaBox::IXmegaProgramming::ProgrammingDelegate
    {
    public:
        explicit Progress(USBFirmwareUpdateThread *thread) : m_thread(thread) {}
        void firmwareProgress(int percent) override;

    private:
        USBFirmwareUpdateThread *m_thread;
    };

    void ended();

    XmegaBox::IXmegaProgramming *m_box;
    std::shared_ptr<void> m_keepAlive;
    std::shared_ptr<const BroadcastXmegaFirmware> m_package;
    Progress m_progress{this};
    int m_result = ProgrammingFailed; // the worker's, read once it has ended
    bool m_deleteWhenFinished = false;
    bool m_telling = false; // firmwareUpdated and finished are being emitted
    WorkerThread m_worker;
};

class VisibleUSBFirmwareUpdater : public DeviceFirmwareUpdater
{
    Q_OBJECT

public:
    // Makes the package of the box's product id (on whichever thread first
    // needs it).
    using PackageMaker = std::function<std::unique_ptr<BroadcastXmegaFirmware>()>;

    // A family's box (AddRef, Release, getProductId; one reference taken)
    // with the family's package of the box's product id, made with the
    // digest check. Checks run on the box worker when one is given.
    template <typename Package, typename Box>
    static VisibleUSBFirmwareUpdater *forBox(Box *box, std::shared_ptr<XmegaBox::BoxWorker> worker = nullptr,
                                             QObject *parent = nullptr)
    {
        std::shared_ptr<void> keepAlive;
        if (box) {
            box->AddRef();
            keepAlive = std::shared_ptr<void>(box, [](void *b) { static_cast<Box *>(b)->Release(); });
        }
        // The maker runs while the updater or one of its checks holds the box.
        PackageMaker makePackage = [box]() -> std::unique_ptr<BroadcastXmegaFirmware> {
            uint16_t productId = 0;
            if (box)
                box->getProductId(&productId);
            return std::make_unique<Package>(productId);
        };
        return new VisibleUSBFirmwareUpdater(box, std::move(keepAlive), std::move(makePackage), std::move(worker),
                                             parent);
    }
    // Any Xmega box: `keepAlive` holds it while the updater or its thread
    // needs it; `makePackage` gives its package.
    VisibleUSBFirmwareUpdater(XmegaBox::IXmegaProgramming *box, std::shared_ptr<void> keepAlive,
                              PackageMaker makePackage, std::shared_ptr<XmegaBox::BoxWorker> worker = nullptr,
                              QObject *parent = nullptr);
    // A running thread is not destroyed: it finishes on its own (its
    // outcome no longer reported) and deletes itself then.
    ~VisibleUSBFirmwareUpdater() override;

    // True only when the box answered and runs the package's firmware. The
    // box's transfers run on the calling thread.
    bool checkFirmwareCurrent() override;
    // The same on the box worker; the answer comes as isFirmwareCurrent.
    void startFirmwareCheck() override;
    // Programs the box on the thread. A package without firmware (missing,
    // damaged, empty or too large) is refused before anything is written:
    // the update fails at once and failureReason() names the file.
    void startUpdate() override;
    // Empty while the box's package holds firmware; else why it holds none
    // (naming the file). Reads the package when nothing has yet.
    QString packageProblem() const override;

    // The box went away: an update that runs ends as failed, once.
    void reportUpdateFailed();

    bool isRunning() const { return m_running; }
    bool isCompleted() const { return m_completed; }
    USBFirmwareUpdateThread *thread() const { return m_thread; }

public slots:
    void onFirmwareUpdateCompletion(int status);
    void onFirmwareUpdateProgress(int percent);

private:
    // The package, made once by whichever thread needs it first; shared
    // with checks that may still run on the box worker.
    class PackageSource
    {
    public:
        explicit PackageSource(PackageMaker maker) : m_maker(std::move(maker)) {}
        std::shared_ptr<const BroadcastXmegaFirmware> get();

    private:
        std::mutex m_lock;
        PackageMaker m_maker;
        std::shared_ptr<const BroadcastXmegaFirmware> m_package;
    };

    XmegaBox::IXmegaProgramming *m_box;
    std::shared_ptr<void> m_keepAlive;
    std::shared_ptr<PackageSource> m_package;
    std::shared_ptr<XmegaBox::BoxWorker> m_worker;
    USBFirmwareUpdateThread *m_thread = nullptr;
    bool m_completed = false;
    bool m_running = false;
};
