/*
 * Implements the family's gallery entries: the base entry turns a model index into a model name
 * and pictures, and the USB entry asks its box whether it is ready. Readiness is read either on
 * the calling thread (pollReady) or as a task on the entry's worker, whose answer comes back
 * through applyReadiness only while the entry still exists. The DNS-SD and USB entry templates are
 * instantiated here for the family.
 */
#include "family/VisibleQuessa.h"

#include "BoxWorker.h"
#include "DeviceText.h"
#include "NetworkFirmwareUpdater.h"
#include "QuessaXmegaFirmware.h"
#include "USBFirmwareUpdater.h"
#include "QuessaNetworkConnection.h"
#include "QuessaUSBConnection.h"
#include "VisibleBlockDeviceDefinitions.h"
#include "VisibleBoxDeviceDefinitions.h"
#include "XmegaEntryUpdatersDefinitions.h"

#include <QCoreApplication>

using namespace Quessa;
using XmegaBox::BoxWorker;

// ---- VisibleQuessa ------------------------------------------------------------------

VisibleQuessa::VisibleQuessa() : VisibleFamilyEntry(this) {}

VisibleQuessa::~VisibleQuessa() = default;

void VisibleQuessa::checkReadyLater(QObject *, std::function<void(bool)> done)
{
    // The base entry has nothing to wait for, so the callback runs before this returns and the
    // context plays no part.
    done(checkReady());
}

void VisibleQuessa::pollReadyLater(QObject *, std::function<void(bool)> done)
{
    done(pollReady());
}

void VisibleQuessa::setModel(int modelIndex)
{
    m_modelIndex = modelIndex;
    const char *name = Quessa::modelName(modelIndex);
    m_modelName = name ? QString::fromUtf8(name) : QString();
    // A box with a smart panel gets the premium pictures whatever its model index; otherwise only
    // model 0 has pictures, and an unknown model gets empty ones.
    if (hasSmartPanel()) {
        m_image = QPixmap(QStringLiteral(":/Quessa/PremiumPanel"));
        m_thumbnail = QPixmap(QStringLiteral(":/Quessa/PremiumPanelThumb"));
    } else if (modelIndex == 0) {
        m_image = QPixmap(QStringLiteral(":/Quessa/QuessaPanel"));
        m_thumbnail = QPixmap(QStringLiteral(":/Quessa/QuessaPanelThumb"));
    } else {
        m_image = QPixmap();
        m_thumbnail = QPixmap();
    }
}

// ---- DNS-SD entry ----------------------------------------------------------------

template class BlockProtocol::VisibleBonjourBlockDevice<VisibleQuessa, QuessaEntries>;

// ---- USB entry -------------------------------------------------------------------

template class XmegaBox::VisibleBoxDevice<VisibleQuessa, QuessaEntries>;

VisibleUSBQuessa::VisibleUSBQuessa(IQuessa *box, std::shared_ptr<BoxWorker> worker)
    : VisibleBoxDevice(box, std::move(worker))
{
    setModelOfBox();
}

QuessaConnection *VisibleUSBQuessa::createConnection()
{
    return new QuessaUSBConnection(this, m_box.get(), m_worker);
}

bool VisibleUSBQuessa::hasSmartPanel()
{
    // A null box counts as having no smart panel.
    return m_box && m_box->hasSmartPanel();
}

bool VisibleUSBQuessa::pollReady()
{
    return applyReadiness(readReadiness(m_box.get()));
}

void VisibleUSBQuessa::checkReadyLater(QObject *context, std::function<void(bool)> done)
{
    if (m_ready)
        done(true);
    else
        pollReadyLater(context, std::move(done));
}

void VisibleUSBQuessa::pollReadyLater(QObject *context, std::function<void(bool)> done)
{
    // The task holds the box: it may run after this entry is gone.
    auto readiness = std::make_shared<Readiness>();
    // The readiness record is shared between the worker task, which fills it, and the completion,
    // which reads it afterwards, so neither holds a pointer into the entry.
    m_worker->post(
        context, [box = m_box, readiness] { *readiness = readReadiness(box.get()); },
        [alive = liveness(), readiness, done = std::move(done)] {
            const std::shared_ptr<VisibleQuessa *> entry = alive.lock();
            // When the entry is gone by the time the answer arrives, done still runs, with false.
            done(entry && static_cast<VisibleUSBQuessa *>(*entry)->applyReadiness(*readiness));
        });
}

VisibleUSBQuessa::Readiness VisibleUSBQuessa::readReadiness(IQuessa *box)
{
    Readiness r;
    readIdentity(box, r);
    return r;
}

bool VisibleUSBQuessa::applyReadiness(const Readiness &readiness)
{
    // The flag is stored even for a not-ready answer, so a later checkReady asks the box again;
    // the identity is taken only from a ready answer.
    m_ready = readiness.ready;
    if (!m_ready)
        return false;
    takeIdentity(readiness);
    return true;
}
