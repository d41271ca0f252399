#pragma once

#include <QString>

#include <cstdint>

// The four models of the large family, by model index: 0 Vorlant Tovel,
// 1 Vorlant Brisen, 2 Vorlant Kelmar, 3 Vorlant Odrin; 4 stands for a model
// this program does not know.
constexpr int vorlantModelCount = 4;
constexpr int vorlantUnknownModel = 4;

// What the plug-in knows of one model: its name, its USB product id, and the
// versions a unit shows in its version registers when it runs the firmware
// this plug-in carries (the engine version only on the models that have the
// video-processing engine, else 0).
struct VorlantModelInfo
{
    const char *name;
    uint16_t productId;
    uint32_t expectedFpgaVersion;
    uint32_t expectedAuxVersion;
    uint32_t expectedEngineVersion;
    uint32_t expectedChecksum;
};

// The model's entry; null for an index outside 0..3.
const VorlantModelInfo *vorlantModelInfo(int modelIndex);

// "Vorlant Tovel" ... "Vorlant Odrin"; "Unknown Vorlant model" for any other
// index.
QString vorlantModelName(int modelIndex);
// The model's USB product id; 0 for any other index.
uint16_t vorlantModelProductId(int modelIndex);
// The index whose name equals the text exactly (letter case included); 4 for
// an empty text or one that names no model.
int vorlantModelIndexFromName(const QString &name);
// 0xBD5D, 0xBD6C, 0xBD8A, 0xBDD8 give 0..3; any other id gives 4.
int vorlantModelIndexFromProductId(uint32_t productId);
