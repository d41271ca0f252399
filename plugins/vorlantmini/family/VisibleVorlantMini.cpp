/*
 * Gives the mini gallery entries their model name and pictures, and gives USB entries their
 * connection and a one-time readiness. readReadiness can run on any thread; applyReadiness, called
 * directly or through checkReady, latches the ready state, takes the identity and redraws the
 * pictures if the smart-panel bit changed.
 */
#include "family/VisibleVorlantMini.h"

#include "BoxWorker.h"
#include "VorlantMiniNetworkConnection.h"
#include "connection/VorlantMiniUSBConnection.h"
#include "update/VorlantMiniXmegaFirmware.h"
#include "USBFirmwareUpdater.h"
#include "VisibleBlockDeviceDefinitions.h"
#include "VisibleBoxDeviceDefinitions.h"
#include "XmegaEntryUpdatersDefinitions.h"

#include <QCoreApplication>

using namespace VorlantMini;
using XmegaBox::BoxWorker;

// ---- VisibleVorlantMini ----------------------------------------------------------

VisibleVorlantMini::VisibleVorlantMini() : VisibleFamilyEntry(this) {}

VisibleVorlantMini::~VisibleVorlantMini() = default;

void VisibleVorlantMini::setModel(int modelIndex)
{
    m_modelIndex = modelIndex;
    const char *name = VorlantMini::modelName(modelIndex);
    m_modelName = name ? QString::fromUtf8(name) : QString();
    // A box with a smart panel shows the premium panel art whatever its model; other boxes use
    // their model's own pictures.
    if (hasSmartPanel()) {
        m_image = QPixmap(QStringLiteral(":/VorlantMini/PremiumPanel"));
        m_thumbnail = QPixmap(QStringLiteral(":/VorlantMini/PremiumPanelThumb"));
    } else {
        m_image = QPixmap(QString::fromStdString(modelPanelImagePath(modelIndex)));
        m_thumbnail = QPixmap(QString::fromStdString(modelPanelThumbnailPath(modelIndex)));
    }
}

// ---- DNS-SD entry ----------------------------------------------------------------

template class BlockProtocol::VisibleBonjourBlockDevice<VisibleVorlantMini, VorlantMiniEntries>;

// ---- USB entry -------------------------------------------------------------------

template class XmegaBox::VisibleBoxDevice<VisibleVorlantMini, VorlantMiniEntries>;

VisibleUSBVorlantMini::VisibleUSBVorlantMini(IVorlantMini *box, std::shared_ptr<BoxWorker> worker)
    : VisibleBoxDevice(box, std::move(worker))
{
    setModelOfBox();
}

VorlantMiniConnection *VisibleUSBVorlantMini::createConnection()
{
    return new VorlantMiniUSBConnection(this);
}

VisibleUSBVorlantMini::Readiness VisibleUSBVorlantMini::readReadiness(IVorlantMini *box)
{
    Readiness r;
    readIdentity(box, r);
    // The smart-panel bit is read only from a box that reported ready; otherwise it stays false.
    if (r.ready)
        r.smartPanel = box->hasSmartPanel();
    return r;
}

bool VisibleUSBVorlantMini::checkReady()
{
    if (m_ready)
        return true;
    return applyReadiness(readReadiness(m_box.get()));
}

bool VisibleUSBVorlantMini::applyReadiness(const Readiness &readiness)
{
    // Once the entry is ready, later checks are ignored, so the identity and panel bit keep their
    // first values.
    if (m_ready)
        return true;
    if (!readiness.ready)
        return false;
    m_ready = true;
    takeIdentity(readiness);
    if (readiness.smartPanel != m_smartPanel) {
        m_smartPanel = readiness.smartPanel;
        // setModel runs again because its pictures depend on hasSmartPanel, which returns
        // m_smartPanel.
        setModel(m_modelIndex);
    }
    return true;
}
