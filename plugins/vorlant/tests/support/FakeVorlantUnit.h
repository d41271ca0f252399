/*
 * Gives tests an IVorlant unit whose firmware and version calls all answer false, except
 * WaitUntilReady, which succeeds but reports the unit not ready. A test subclass overrides only
 * the calls it exercises. The only state is an atomic reference count that starts at one.
 */
#pragma once

#include "usb/IVorlant.h"

#include <atomic>

// A unit that answers nothing but its reference count: tests derive from it
// and answer what they need.
class FakeVorlantUnit : public QZN::VorlantAPI::IVorlant
{
public:
    uint32_t AddRef() override { return ++refs; }
    // Release never deletes the object, so a unit owned by the test outlives a count of zero, and
    // the test can read refs to check that references balance.
    uint32_t Release() override { return --refs; }
    bool ProgramFx2(FirmwareItemList &, QZN::VorlantAPI::ProgressCallback, void *) override { return false; }
    bool ProgramNor(uint8_t, const uint8_t *, uint32_t, uint32_t, QZN::VorlantAPI::ProgressCallback, void *) override
    {
        return false;
    }
    bool ProgramEeprom(uint8_t, const uint8_t *, uint32_t, uint32_t, QZN::VorlantAPI::ProgressCallback,
                       void *) override
    {
        return false;
    }
    bool ProgramXmega(FirmwareItemList &, XmegaLoadingDelegate *) override { return false; }
    // Succeeds with ready set false (when a pointer is given), so a caller sees a unit that
    // answered but is not ready, not a failed call.
    bool WaitUntilReady(bool *ready) override
    {
        if (ready)
            *ready = false;
        return true;
    }
    bool PollReady() override { return false; }
    bool IsFirmwareCurrent(bool *) override { return false; }
    bool GetFPGAVersion(uint32_t *) override { return false; }
    bool GetAuxVersion(uint32_t *) override { return false; }
    bool GetChecksum(uint32_t *) override { return false; }
    bool GetLumaroVersion(uint32_t *) override { return false; }
    bool Reserved13(uint32_t *) override { return false; }
    bool GetProductId(uint32_t *) override { return false; }

    // Starts at one for the creator's reference.
    std::atomic<uint32_t> refs{1};
};
