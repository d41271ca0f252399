#pragma once

// What a USB box's connection tells its card of the box's firmware. The
// card of a box opens only after the box's firmware check: the box was found
// current, or was updated, or its firmware package is missing. Without the
// package nothing was checked (the check's dialog named the missing file and
// its Close opened the card), so such a box is not claimed to run the
// package's software, and no update is offered for it. Whether the package
// is missing is the box's updater's answer, the one its check and update go
// by. GUI thread only.

#include "contract/DeviceFirmwareUpdater.h"

#include <QPointer>
#include <QString>

namespace XmegaBox {

class OpenedBoxFirmware
{
public:
    // `updater`: the gallery entry's firmware updater; without one (or once
    // it is gone) the box counts as current.
    explicit OpenedBoxFirmware(DeviceFirmwareUpdater *updater = nullptr) : m_updater(updater) {}

    // Empty while the box's package is in place; else why no update can run
    // (naming the file).
    QString packageProblem() const { return m_updater ? m_updater->packageProblem() : QString(); }
    // The box passed its check, or was updated: it runs the package's
    // software, unless the package is missing.
    bool isCurrent() const { return packageProblem().isEmpty(); }

private:
    QPointer<DeviceFirmwareUpdater> m_updater;
};

} // namespace XmegaBox
