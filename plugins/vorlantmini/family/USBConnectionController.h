#pragma once

// The mini family's side of the USB notifier: the shared arrival controller
// over the family's boxes (product ids of the model table) and its USB
// gallery entries. Readiness is asked on each entry's worker, so the window
// never waits for a box.

#include "ArrivalController.h"
#include "VorlantMiniNotifier.h"

#include <QObject>

class VisibleUSBVorlantMini;
class VorlantMiniFamily;

class USBConnectionController
    : public QObject,
      public XmegaBox::ArrivalController<VorlantMiniFamily, VisibleUSBVorlantMini, VorlantMini::IVorlantMini>
{
    Q_OBJECT
public:
    explicit USBConnectionController(VorlantMiniFamily *family);
    ~USBConnectionController() override;

public slots:
    // One tick of the arrival check (the timer's; tests call it directly).
    void onTimer();
};
