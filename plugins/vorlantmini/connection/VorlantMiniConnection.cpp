/*
 * Keeps a local copy of a mini device's settings and turns edits into change records. The set
 * methods check user input, update the copy and write a Changes record that names what changed;
 * input that fails the check leaves the copy as it was and emits changesRefused with the group and
 * a reason. The update methods store values the device reported and emit settingsChanged with the
 * affected group mask, masked by the model's capabilities where they include it. updateModel
 * resets the copy to a model's layout on its first call and then only when the model changes.
 */
#include "VorlantMiniConnection.h"

#include "VorlantMiniProtocol.h"

#include <algorithm>
#include <cstring>

using namespace VorlantMini;

uint32_t changedGroups(const Changes &changes)
{
    // Tests each single bit from 1 up to Lut1TableMask; for example, changes holding bits 1 and 4
    // give 5, and bits above Lut1TableMask are left out.
    uint32_t groups = 0;
    for (uint32_t bit = 1; bit <= Lut1TableMask; bit <<= 1)
        if (changes.has(bit))
            groups |= bit;
    return groups;
}

// The capabilities come from the model given here; updateModel changes m_modelIndex but not
// m_capabilities.
VorlantMiniConnection::VorlantMiniConnection(int modelIndex, QObject *parent)
    : BlockConnection(parent), m_modelIndex(modelIndex), m_capabilities(modelCapabilities(modelIndex))
{
}

VorlantMiniConnection::~VorlantMiniConnection() = default;

void VorlantMiniConnection::refuse(uint32_t groups, const QString &reason)
{
    emit changesRefused(groups, reason);
}

void VorlantMiniConnection::identify()
{
    Changes c;
    // Only the Identify flag is set; the stored settings are untouched.
    c.flags = Changes::Identify;
    write(c);
}

void VorlantMiniConnection::lutData(int index, uint32_t *buffer) const
{
    // An out-of-range index or a null buffer leaves the buffer untouched; the buffer must have
    // room for every word of the LUT.
    if (index < 0 || index >= lutCount() || !buffer)
        return;
    std::copy(m_settings.luts[index].words.begin(), m_settings.luts[index].words.end(), buffer);
}

std::string VorlantMiniConnection::lutName(int index) const
{
    if (index < 0 || index >= lutCount())
        return std::string();
    return m_settings.luts[index].name;
}

void VorlantMiniConnection::setName(const std::string &label)
{
    // An unchanged name sends nothing, even a name that would fail the text check.
    if (label == m_settings.label)
        return;
    if (!VorlantMiniProtocol::isSendableText(label)) {
        // On refusal the stored name stays as it was.
        refuse(DeviceMask, tr("The name must not be empty, hold a line break or be longer than %1 bytes.")
                               .arg(BlockProtocol::maxTextValueBytes));
        return;
    }
    m_settings.label = label;
    Changes c;
    c.flags = Changes::Label;
    write(c);
}

void VorlantMiniConnection::setNetwork(const NetworkSettings &network)
{
    if (network == m_settings.network)
        return;
    // Only the three static texts are checked, and one bad text refuses the whole record.
    for (const std::string *text : {&network.staticAddress, &network.staticSubnet, &network.staticGateway})
        if (!VorlantMiniProtocol::isSendableText(*text)) {
            refuse(NetworkMask,
                   tr("The network settings must not be empty, hold a line break or be longer than %1 bytes.")
                       .arg(BlockProtocol::maxTextValueBytes));
            return;
        }
    m_settings.network = network;
    Changes c;
    c.flags = Changes::Network;
    write(c);
}

void VorlantMiniConnection::setAudioInput(const AudioInputSettings &record)
{
    // updateFields yields the changes between the stored record and the new one; nothing is
    // written when they match.
    const Changes c = updateFields(m_settings.audioInput, record);
    if (!c.isEmpty())
        write(c);
}

void VorlantMiniConnection::setAudioOutput(const AudioOutputSettings &record)
{
    const Changes c = updateFields(m_settings.audioOutput, record);
    if (!c.isEmpty())
        write(c);
}

void VorlantMiniConnection::setVideoInput(const VideoInputSettings &record)
{
    const Changes c = updateFields(m_settings.videoInput, record);
    if (!c.isEmpty())
        write(c);
}

void VorlantMiniConnection::setVideoOutput(const VideoOutputSettings &record)
{
    const Changes c = updateFields(m_settings.videoOutput, record);
    if (!c.isEmpty())
        write(c);
}

void VorlantMiniConnection::setLutData(int index, const uint32_t *words)
{
    // The index must be below both the current count and maxLutCount, and words must hold
    // Lut::wordCount values.
    if (index < 0 || index >= lutCount() || index >= maxLutCount || !words)
        return;
    std::copy(words, words + Lut::wordCount, m_settings.luts[index].words.begin());
    Changes c;
    // Index 0 selects the first LUT's flag and any other valid index the second's.
    c.flags = index == 0 ? Changes::Lut0Table : Changes::Lut1Table;
    write(c);
}

void VorlantMiniConnection::setLutName(int index, const std::string &name)
{
    if (index < 0 || index >= lutCount() || index >= maxLutCount)
        return;
    if (!VorlantMiniProtocol::isSendableText(name)) {
        refuse(index == 0 ? Lut0NameMask : Lut1NameMask,
               tr("The LUT name must not be empty, hold a line break or be longer than %1 bytes.")
                   .arg(BlockProtocol::maxTextValueBytes));
        return;
    }
    m_settings.luts[index].name = name;
    Changes c;
    c.flags = index == 0 ? Changes::Lut0Name : Changes::Lut1Name;
    write(c);
}

void VorlantMiniConnection::updateModel(int modelIndex)
{
    // The first call applies the layout even for the model given at construction.
    if (m_layoutApplied && modelIndex == m_modelIndex)
        return;
    m_modelIndex = modelIndex;
    m_layoutApplied = true;
    resetForModel(m_settings, modelIndex);
}

void VorlantMiniConnection::updateName(const std::string &label)
{
    if (label == m_settings.label)
        return;
    m_settings.label = label;
    emit settingsChanged(DeviceMask);
}

void VorlantMiniConnection::updateLutCount(int count)
{
    // For example, 5 with a maxLutCount of 2 becomes 2, and a negative count becomes 0.
    count = std::clamp(count, 0, maxLutCount);
    if (count == lutCount())
        return;
    resizeLutList(m_settings.luts, count);
    emit settingsChanged(DeviceMask);
}

void VorlantMiniConnection::updateNetwork(const NetworkSettings &record)
{
    if (record == m_settings.network)
        return;
    m_settings.network = record;
    emit settingsChanged(NetworkMask);
}

void VorlantMiniConnection::updateAudioInput(const AudioInputSettings &record)
{
    if (record == m_settings.audioInput)
        return;
    m_settings.audioInput = record;
    // With the capability bit missing, the signal carries 0.
    emit settingsChanged(AudioInputMask & m_capabilities);
}

void VorlantMiniConnection::updateAudioOutput(const AudioOutputSettings &record)
{
    if (record == m_settings.audioOutput)
        return;
    m_settings.audioOutput = record;
    emit settingsChanged(AudioOutputMask & m_capabilities);
}

void VorlantMiniConnection::updateVideoInput(const VideoInputSettings &record)
{
    if (record == m_settings.videoInput)
        return;
    m_settings.videoInput = record;
    emit settingsChanged(VideoInputMask & m_capabilities);
}

void VorlantMiniConnection::updateVideoOutput(const VideoOutputSettings &record)
{
    if (record == m_settings.videoOutput)
        return;
    m_settings.videoOutput = record;
    emit settingsChanged(VideoOutputMask & m_capabilities);
}

void VorlantMiniConnection::updateLutName(int index, const std::string &name)
{
    if (index < 0 || index >= maxLutCount || index >= lutCount())
        return;
    // Unlike the other update methods, this one does not compare with the stored value and emits
    // even for an unchanged name.
    m_settings.luts[index].name = name;
    emit settingsChanged((index == 0 ? Lut0NameMask : Lut1NameMask) & m_capabilities);
}
