#pragma once

#include "family/VorlantModels.h"

#include <cstdint>

namespace QZN::VorlantAPI {

// Where a large-family unit shows its versions and the values it shows when
// it runs the firmware this plug-in carries. The register numbers are the
// same for every model; the expected values are the model's.
class VorlantRegisterMapper
{
public:
    virtual ~VorlantRegisterMapper() = default;
    virtual uint8_t FpgaVersionRegister() const { return 1; }
    virtual uint8_t AuxVersionRegister() const { return 2; }
    // The first of two (most significant first).
    virtual uint8_t LumaroVersionRegister() const { return 7; }
    // The first of four (most significant first).
    virtual uint8_t ChecksumRegister() const { return 3; }
    virtual uint32_t ExpectedFpgaVersion() const = 0;
    virtual uint32_t ExpectedAuxVersion() const = 0;
    virtual uint32_t ExpectedLumaroVersion() const = 0;
    virtual uint32_t ExpectedChecksum() const = 0;
};

// The mapper of one model, with the model table's expected values.
template <int ModelIndex> class VorlantMapperTemplate : public VorlantRegisterMapper
{
public:
    uint32_t ExpectedFpgaVersion() const override { return vorlantModelInfo(ModelIndex)->expectedFpgaVersion; }
    uint32_t ExpectedAuxVersion() const override { return vorlantModelInfo(ModelIndex)->expectedAuxVersion; }
    uint32_t ExpectedLumaroVersion() const override
    {
        return vorlantModelInfo(ModelIndex)->expectedEngineVersion;
    }
    uint32_t ExpectedChecksum() const override { return vorlantModelInfo(ModelIndex)->expectedChecksum; }
};

extern const VorlantMapperTemplate<0> VorlantTovelMapper;
extern const VorlantMapperTemplate<1> VorlantBrisenMapper;
extern const VorlantMapperTemplate<2> VorlantKelmarMapper;
extern const VorlantMapperTemplate<3> VorlantOdrinMapper;

// The mapper of a product id, or null for another id.
const VorlantRegisterMapper *vorlantMapperForProductId(uint32_t productId);

} // namespace QZN::VorlantAPI
