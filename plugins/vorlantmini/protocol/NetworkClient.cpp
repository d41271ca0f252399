/*
 * Keeps a mini device and the app in step over the block protocol. The sender turns the pending
 * change set into one protocol block per writeBlock call, in a fixed order, reading each value
 * from the connection at write time and moving the sent bits into `written`. The receiver gets its
 * calls between beginMessage and endMessage. beginMessage seeds a scratch record from the
 * connection's copy, the line calls fill it in, and endMessage stores it as the reported state,
 * lays the user's unconfirmed edits over it and passes it to the connection. restoreReported puts
 * refused edits back to the last reported values.
 */
#include "NetworkClient.h"

#include "VorlantMiniConnection.h"

#include <algorithm>

using namespace VorlantMini;
using namespace VorlantMiniProtocol;

namespace {

// Changes::bit gives 0 for a position outside 0-31. An out-of-range source therefore reads as
// unset and its line is skipped, with no shift past the word width.
bool isSet(uint32_t word, int bit)
{
    return word & Changes::bit(bit);
}

// The lines both audio blocks share, for the bits set in their words: the
// timecode flag, the XLR format, then one line per changed gain, route and
// assignment, in record order. A route back to the source itself ("none")
// is sent too, or the device would keep the old route.
void writeAudioLines(Encoder &e, const AudioOutputSettings &a, uint32_t fields, uint32_t gains, uint32_t routing,
                     uint32_t assign)
{
    if (isSet(fields, Changes::TimecodeEnabled))
        e.timecodeEnabled(a.timecodeEnabled != 0);
    if (isSet(fields, Changes::XlrFormat))
        e.xlrFormat(a.xlrFormat);
    // Only sources listed in the record can be sent. A gain, route or assign bit for a source the
    // list lacks writes nothing.
    for (const SourceGain &g : a.gains)
        if (isSet(gains, g.source))
            e.gain(g.source, g.gain);
    for (const SourcePair &r : a.routing)
        if (isSet(routing, r.source))
            e.routing(r.source, r.value);
    for (const SourcePair &s : a.assign)
        if (isSet(assign, s.source))
            e.assign(s.source, s.value);
}

// The gain and level lines both video blocks share, in their order.
template <typename Video>
void writeVideoLevelLines(Encoder &e, const Video &v, uint32_t f)
{
    // Video is either settings record. Both have these five fields, so one template serves both
    // blocks.
    if (isSet(f, Changes::LumaGain))
        e.lumaGain(v.lumaGain);
    if (isSet(f, Changes::BlackLevel))
        e.blackLevel(v.blackLevel);
    if (isSet(f, Changes::ComponentLevel))
        e.componentLevel(v.componentLevel);
    if (isSet(f, Changes::ChromaBYGain))
        e.chromaBYGain(v.chromaBYGain);
    if (isSet(f, Changes::ChromaRYGain))
        e.chromaRYGain(v.chromaRYGain);
}

} // namespace

// ---- Sender ----

NetworkClientSender::NetworkClientSender(VorlantMiniConnection *connection, BlockProtocol::TextSink *sink)
    : m_connection(connection)
{
    // The encoder writes into the sender's own buffer of bufferSize and passes its text to the
    // given sink.
    m_encoder.setBuffer(m_buffer, bufferSize);
    m_encoder.setTextSink(sink);
}

NetworkClientSender::~NetworkClientSender() = default;

void NetworkClientSender::addChanges(const Changes &changes)
{
    // The ledger takes the edit first. Clearing DeviceReserved afterwards keeps a pending set that
    // holds only that bit from reaching writeBlock, which has no branch for it and would return
    // false.
    ChangeLedger::addChanges(changes);
    // The reserved device bit names nothing that could be sent.
    m_pending.flags &= ~uint32_t(Changes::DeviceReserved);
}

uint32_t NetworkClientSender::groupsOf(const Changes &changes)
{
    return changedGroups(changes);
}

// Writes the first pending block in the fixed order and moves its bits from
// the pending set into `written`. False when no block covers what is pending.
bool NetworkClientSender::writeBlock(Changes &written)
{
    Encoder &e = m_encoder;
    Changes &p = m_pending;

    // Blocks go in this order: device, network, audio input, audio output, video input, video
    // output, then the LUT names and tables. Each call writes one block, so a caller repeats it
    // until it returns false.
    if (p.flags & (Changes::Label | Changes::Identify)) {
        // Label and Identify share the DEVICE block and go out together. clear(DeviceMask) then
        // drops the device group from the pending set.
        written.flags = p.flags & (Changes::Label | Changes::Identify);
        p.clear(DeviceMask);
        e.beginMessage(Device);
        if (written.flags & Changes::Label)
            e.label(m_connection->name());
        if (written.flags & Changes::Identify)
            e.identifyDevice();
        e.endMessage();
        return true;
    }
    if (p.flags & Changes::Network) {
        written.flags = Changes::Network;
        p.clear(NetworkMask);
        // The NETWORK block always carries the dynamic flag and all three static fields, whichever
        // one was edited.
        const NetworkSettings n = m_connection->network();
        e.beginMessage(Network);
        e.dynamicIp(n.dynamicIp != 0);
        e.staticAddress(n.staticAddress);
        e.staticSubnet(n.staticSubnet);
        e.staticGateway(n.staticGateway);
        e.endMessage();
        return true;
    }
    if (p.has(AudioInputMask)) {
        // The five input words are saved into `written` before the clear, so the caller knows what
        // this block carries.
        written.audioInputFields = p.audioInputFields;
        written.audioInputGains = p.audioInputGains;
        written.audioInputRouting = p.audioInputRouting;
        written.audioInputAssign = p.audioInputAssign;
        written.audioInputBypass = p.audioInputBypass;
        p.clear(AudioInputMask);
        const AudioInputSettings a = m_connection->audioInput();
        e.beginMessage(AudioInput);
        writeAudioLines(e, a, written.audioInputFields, written.audioInputGains, written.audioInputRouting,
                        written.audioInputAssign);
        // The input-only lines follow the shared ones: sample-rate conversion first, then one
        // bypass line for each flagged source the record lists.
        if (isSet(written.audioInputFields, Changes::SampleRateConversion))
            e.sampleRateConversion(a.sampleRateConversion != 0);
        for (const SourcePair &b : a.bypass)
            if (isSet(written.audioInputBypass, b.source))
                e.bypass(b.source, b.value);
        e.endMessage();
        return true;
    }
    if (p.has(AudioOutputMask)) {
        written.audioOutputFields = p.audioOutputFields;
        written.audioOutputGains = p.audioOutputGains;
        written.audioOutputRouting = p.audioOutputRouting;
        written.audioOutputAssign = p.audioOutputAssign;
        p.clear(AudioOutputMask);
        const AudioOutputSettings a = m_connection->audioOutput();
        e.beginMessage(AudioOutput);
        writeAudioLines(e, a, written.audioOutputFields, written.audioOutputGains, written.audioOutputRouting,
                        written.audioOutputAssign);
        e.endMessage();
        return true;
    }
    // The digital input lives in the output record but travels in VIDEO
    // INPUT blocks: it goes with the input's other changes, or alone.
    const uint32_t digitalBit = Changes::bit(Changes::DigitalInput);
    if (p.videoInputFields || (p.videoOutputFields & digitalBit)) {
        written.videoInputFields = p.videoInputFields;
        // Only the digital-input bit leaves the output word. For example, with bits 6 and 11
        // pending in the output word, this block sends the digital input, and the next call sends
        // HDMI clamping in a VIDEO OUTPUT block.
        written.videoOutputFields = p.videoOutputFields & digitalBit;
        p.videoInputFields = 0;
        p.videoOutputFields &= ~digitalBit;
        const VideoInputSettings v = m_connection->videoInput();
        const uint32_t f = written.videoInputFields;
        e.beginMessage(VideoInput);
        // In the input word, SourceOrVideoOutput means the input source format.
        if (isSet(f, Changes::SourceOrVideoOutput))
            e.source(v.source);
        if (isSet(f, Changes::UpConversionMode))
            e.upConversionMode(v.upConversionMode);
        if (isSet(f, Changes::UpConversionSD))
            e.upConversionSD(v.upConversionSD != 0);
        if (isSet(f, Changes::UpConversionHD))
            e.upConversionHD(v.upConversionHD != 0);
        if (isSet(f, Changes::FrameRateConversion))
            e.frameRateConversion(v.frameRateConversion != 0);
        writeVideoLevelLines(e, v, f);
        if (isSet(f, Changes::MultiplexLevel))
            e.multiplexLevel(v.multiplexLevel);
        // The value comes from the output record, because the digital input is held there.
        if (written.videoOutputFields)
            e.digitalInput(m_connection->videoOutput().digitalInput);
        e.endMessage();
        return true;
    }
    // This branch is reached only once the digital-input bit has gone with a VIDEO INPUT block, so
    // that bit is never set here.
    if (p.videoOutputFields) {
        written.videoOutputFields = p.videoOutputFields;
        p.videoOutputFields = 0;
        const VideoOutputSettings v = m_connection->videoOutput();
        const uint32_t f = written.videoOutputFields;
        e.beginMessage(VideoOutput);
        // In the output word, the same bit position means the output format.
        if (isSet(f, Changes::SourceOrVideoOutput))
            e.videoOutput(v.videoOutput);
        if (isSet(f, Changes::HdmiClamping))
            e.hdmiClamping(v.hdmiClamping != 0);
        if (isSet(f, Changes::HdmiResync))
            e.hdmiResync(v.hdmiResync != 0);
        if (isSet(f, Changes::DownConversion))
            e.downConversion(v.downConversion);
        writeVideoLevelLines(e, v, f);
        if (isSet(f, Changes::ForceToDual))
            e.forceToDual(v.forceToDual != 0);
        if (isSet(f, Changes::ForceToQuad))
            e.forceToQuad(v.forceToQuad != 0);
        if (isSet(f, Changes::MultiplexLevel))
            e.multiplexLevel(v.multiplexLevel);
        if (isSet(f, Changes::DistributionConversion))
            e.distributionConversion(v.distributionConversion != 0);
        if (isSet(f, Changes::VideoDisplay))
            e.videoDisplay(v.videoDisplay);
        if (isSet(f, Changes::LutSelection))
            e.lutSelection(v.lutSelection);
        if (isSet(f, Changes::LutOnLoop))
            e.lutOnLoop(v.lutOnLoop != 0);
        e.endMessage();
        return true;
    }
    // One LUT flag is taken per call, in this order: both names, then both tables. A LUT's name
    // and table always go in separate blocks.
    for (const uint32_t flag : {Changes::Lut0Name, Changes::Lut1Name, Changes::Lut0Table, Changes::Lut1Table}) {
        if (!(p.flags & flag))
            continue;
        written.flags = flag;
        p.flags &= ~flag;
        const int index = (flag == Changes::Lut0Name || flag == Changes::Lut0Table) ? 0 : 1;
        if (flag == Changes::Lut0Name || flag == Changes::Lut1Name) {
            e.beginMessage(index == 0 ? Lut0 : Lut1);
            // A name block always sends kind 0 together with the connection's current name for
            // that index.
            e.lutKind(0);
            e.lutName(m_connection->lutName(index));
            e.endMessage();
            return true;
        }
        e.beginMessage(index == 0 ? LutData0 : LutData1);
        // A table for an index past the connection's LUT count sends one entry of -1s in place of
        // the 35,937 entries. An example is LUT 1 on a device that reports one LUT.
        if (index < m_connection->lutCount()) {
            std::vector<uint32_t> words(Lut::wordCount);
            m_connection->lutData(index, words.data());
            // Each word is split low field first. Word (512 << 20) | (256 << 10) | 32 becomes the
            // entry (32, 256, 512).
            for (uint32_t w : words)
                e.lutEntry(static_cast<int32_t>(w & 0x3FF), static_cast<int32_t>((w >> 10) & 0x3FF),
                           static_cast<int32_t>((w >> 20) & 0x3FF));
        } else {
            e.lutEntry(-1, -1, -1); // the LUT is gone: nothing to send
        }
        e.endMessage();
        return true;
    }
    // Nothing pending matched any block. Flag bits that no branch covers also end here.
    return false;
}

// ---- Receiver ----

NetworkClientReceiver::NetworkClientReceiver(VorlantMiniConnection *connection,
                                             BlockProtocol::IInputHandshake *handshake,
                                             const NetworkClientSender *sender)
    : BlockReceiver(handshake), m_connection(connection), m_sender(sender)
{
}

Changes NetworkClientReceiver::unconfirmed() const
{
    // Without a sender, nothing counts as unconfirmed, so reports overwrite the connection's
    // records in full.
    return m_sender ? m_sender->unconfirmed() : Changes();
}

void NetworkClientReceiver::beginMessage(int32_t id)
{
    blockBegins(id);
    // Each scratch record starts as the connection's copy. A block that lists only some fields
    // therefore leaves the others as they were.
    switch (id) {
    case Device:
        // The model is reset to unknown and the label flag cleared so that endMessage can tell
        // whether this block listed them.
        m_scratchModel = unknownModel;
        m_scratch.label = m_connection->name();
        m_labelReceived = false;
        break;
    case Network:
        m_scratch.network = m_connection->network();
        break;
    case AudioInput:
        m_scratch.audioInput = m_connection->audioInput();
        // Cleared for each block, so the first routing line of every AUDIO INPUT block resets the
        // routes again.
        m_routingReset = false;
        break;
    case AudioOutput:
        m_scratch.audioOutput = m_connection->audioOutput();
        break;
    case VideoInput:
        m_scratch.videoInput = m_connection->videoInput();
        // Only its digital input travels here; the rest of the output
        // record must stay as the connection holds it.
        m_scratch.videoOutput = m_connection->videoOutput();
        break;
    case VideoOutput:
        m_scratch.videoOutput = m_connection->videoOutput();
        break;
    case Lut0:
    case Lut1:
        // The index is id - Lut0: 0 for LUT 0 and 1 for LUT 1, as openLut also assumes.
        m_scratchLutName[id - Lut0] = m_connection->lutName(id - Lut0);
        break;
    default:
        break;
    }
}

void NetworkClientReceiver::endMessage()
{
    const int32_t id = blockEnds({ProtocolPreamble, EndPrelude, Ack, Nak});
    // The edits the device has not yet confirmed are read once. For each field they name, the
    // user's value wins over the report.
    const Changes mine = unconfirmed();
    switch (id) {
    case Device:
        // The model changes only when the block named one.
        if (m_scratchModel != unknownModel)
            m_connection->updateModel(m_scratchModel);
        if (m_labelReceived) {
            m_reported.label = m_scratch.label;
            m_reportedParts |= DeviceMask;
        }
        // A pending label edit keeps the user's name in the connection. The device's label is
        // still kept in m_reported for restoreReported.
        if (!(mine.flags & Changes::Label))
            m_connection->updateName(m_scratch.label);
        // m_scratchLutCount is not reset when a block begins, so a DEVICE block that has no count
        // line passes the last count again.
        m_connection->updateLutCount(m_scratchLutCount);
        break;
    case Network:
        // m_reported holds the device's values before the edits are laid over them, so a refused
        // edit can be undone back to them.
        m_reported.network = m_scratch.network;
        m_reportedParts |= NetworkMask;
        // The pending fields are copied from the connection's record into the scratch record, so
        // updateNetwork gets the report with the user's edits kept.
        copyChangedFields(mine, m_connection->network(), m_scratch.network);
        m_connection->updateNetwork(m_scratch.network);
        break;
    case AudioInput:
        m_reported.audioInput = m_scratch.audioInput;
        m_reportedParts |= AudioInputMask;
        copyChangedFields(mine, m_connection->audioInput(), m_scratch.audioInput);
        m_connection->updateAudioInput(m_scratch.audioInput);
        break;
    case AudioOutput:
        m_reported.audioOutput = m_scratch.audioOutput;
        m_reportedParts |= AudioOutputMask;
        copyChangedFields(mine, m_connection->audioOutput(), m_scratch.audioOutput);
        m_connection->updateAudioOutput(m_scratch.audioOutput);
        break;
    case VideoInput:
        m_reported.videoInput = m_scratch.videoInput;
        m_reportedParts |= VideoInputMask;
        // This block reports the digital input, so only that field of the reported output record
        // is taken. Both scratch records then go to the connection.
        m_reported.videoOutput.digitalInput = m_scratch.videoOutput.digitalInput;
        copyChangedFields(mine, m_connection->videoInput(), m_scratch.videoInput);
        copyChangedFields(mine, m_connection->videoOutput(), m_scratch.videoOutput);
        m_connection->updateVideoInput(m_scratch.videoInput);
        m_connection->updateVideoOutput(m_scratch.videoOutput);
        break;
    case VideoOutput: {
        // A VIDEO OUTPUT block does not carry the digital input. The value last reported by a
        // VIDEO INPUT block is saved across the whole-record copy.
        const int32_t digitalInput = m_reported.videoOutput.digitalInput;
        m_reported.videoOutput = m_scratch.videoOutput;
        m_reported.videoOutput.digitalInput = digitalInput;
        m_reportedParts |= VideoOutputMask;
        copyChangedFields(mine, m_connection->videoOutput(), m_scratch.videoOutput);
        m_connection->updateVideoOutput(m_scratch.videoOutput);
        break;
    }
    case Lut0:
    case Lut1: {
        const int index = id - Lut0;
        if (index >= m_scratchLutCount)
            break; // a LUT the device does not have
        // Resizing to maxLutCount gives both indexes a slot while keeping the entries already
        // there.
        m_reported.luts.resize(maxLutCount);
        m_reported.luts[index].name = m_scratchLutName[index];
        m_reportedLutName[index] = true;
        const uint32_t flag = index == 0 ? Changes::Lut0Name : Changes::Lut1Name;
        if (!(mine.flags & flag))
            m_connection->updateLutName(index, m_scratchLutName[index]);
        break;
    }
    default:
        break;
    }
}

void NetworkClientReceiver::restoreReported(const Changes &refused)
{
    // Only what the device has reported can be shown again.
    VorlantMiniConnection &c = *m_connection;
    // A group is restored only after its block has arrived once. Before that, the connection keeps
    // the edited value.
    const auto reported = [this](uint32_t part) { return (m_reportedParts & part) != 0; };
    if ((refused.flags & Changes::Label) && reported(DeviceMask))
        c.updateName(m_reported.label);
    if ((refused.flags & Changes::Network) && reported(NetworkMask)) {
        // Only the refused fields are copied back. Other edits still pending stay in the
        // connection's record.
        NetworkSettings n = c.network();
        copyChangedFields(refused, m_reported.network, n);
        c.updateNetwork(n);
    }
    if (refused.has(AudioInputMask) && reported(AudioInputMask)) {
        AudioInputSettings a = c.audioInput();
        copyChangedFields(refused, m_reported.audioInput, a);
        c.updateAudioInput(a);
    }
    if (refused.has(AudioOutputMask) && reported(AudioOutputMask)) {
        AudioOutputSettings a = c.audioOutput();
        copyChangedFields(refused, m_reported.audioOutput, a);
        c.updateAudioOutput(a);
    }
    if (refused.has(VideoInputMask) && reported(VideoInputMask)) {
        VideoInputSettings v = c.videoInput();
        copyChangedFields(refused, m_reported.videoInput, v);
        c.updateVideoInput(v);
    }
    if (refused.has(VideoOutputMask) && reported(VideoOutputMask)) {
        VideoOutputSettings v = c.videoOutput();
        copyChangedFields(refused, m_reported.videoOutput, v);
        c.updateVideoOutput(v);
    }
    // Only LUT names can be restored; the receiver keeps no reported table.
    for (int index = 0; index < maxLutCount; ++index) {
        const uint32_t flag = index == 0 ? Changes::Lut0Name : Changes::Lut1Name;
        if ((refused.flags & flag) && m_reportedLutName[index])
            c.updateLutName(index, m_reported.luts[index].name);
    }
}

void NetworkClientReceiver::model(int32_t index)
{
    m_scratchModel = index;
}

void NetworkClientReceiver::label(const std::string &text)
{
    m_scratch.label = text;
    m_labelReceived = true;
}

// For example, a count of 5 stores 2 and a count of 1 stores 1. The DEVICE block's endMessage
// passes the value to the connection.
void NetworkClientReceiver::lutCount(uint32_t count)
{
    // The protocol names two LUTs; a larger count is never allocated.
    m_scratchLutCount = static_cast<int>(std::min<uint32_t>(count, maxLutCount));
}

// The network line calls write the scratch record whatever block is open. It reaches the
// connection only when a NETWORK block ends.
void NetworkClientReceiver::dynamicIp(bool on)
{
    m_scratch.network.dynamicIp = on;
}
void NetworkClientReceiver::staticAddress(const std::string &text)
{
    m_scratch.network.staticAddress = text;
}
void NetworkClientReceiver::staticSubnet(const std::string &text)
{
    m_scratch.network.staticSubnet = text;
}
void NetworkClientReceiver::staticGateway(const std::string &text)
{
    m_scratch.network.staticGateway = text;
}
void NetworkClientReceiver::currentAddress(const std::string &text)
{
    m_scratch.network.currentAddress = text;
}
void NetworkClientReceiver::currentSubnet(const std::string &text)
{
    m_scratch.network.currentSubnet = text;
}
void NetworkClientReceiver::currentGateway(const std::string &text)
{
    m_scratch.network.currentGateway = text;
}

// Returns null outside both audio blocks, so those lines are dropped. The input record is returned
// through its AudioOutputSettings base, which lets the shared lines fill either one.
AudioOutputSettings *NetworkClientReceiver::openAudio()
{
    if (m_openBlock == AudioInput)
        return &m_scratch.audioInput;
    if (m_openBlock == AudioOutput)
        return &m_scratch.audioOutput;
    return nullptr;
}

// Sample-rate conversion and bypass exist only in the input record, so they are ignored in any
// other block.
void NetworkClientReceiver::sampleRateConversion(bool on)
{
    if (m_openBlock == AudioInput)
        m_scratch.audioInput.sampleRateConversion = on;
}

void NetworkClientReceiver::bypass(int32_t source, int32_t mode)
{
    if (m_openBlock == AudioInput)
        m_scratch.audioInput.setBypass(source, mode);
}

void NetworkClientReceiver::xlrFormat(int32_t format)
{
    if (AudioOutputSettings *a = openAudio())
        a->xlrFormat = format;
}

void NetworkClientReceiver::timecodeEnabled(bool on)
{
    if (AudioOutputSettings *a = openAudio())
        a->timecodeEnabled = on;
}

void NetworkClientReceiver::routing(int32_t source, int32_t destination)
{
    AudioOutputSettings *a = openAudio();
    if (!a)
        return;
    // An AUDIO INPUT block lists the routes in force: the first one resets
    // the others, and every route of the block is kept.
    if (m_openBlock == AudioInput && !m_routingReset) {
        a->resetRouting();
        m_routingReset = true;
    }
    // setRouting changes only a source the list already has, so a route for an unlisted source is
    // dropped.
    a->setRouting(source, destination);
}

void NetworkClientReceiver::gain(int32_t source, uint8_t value)
{
    if (AudioOutputSettings *a = openAudio())
        a->setGain(source, value);
}

void NetworkClientReceiver::assign(int32_t source, int32_t assigned)
{
    if (AudioOutputSettings *a = openAudio())
        a->setAssign(source, assigned);
}

// The input-only video lines are stored without a check on the open block. The next VIDEO INPUT
// beginMessage replaces this scratch record from the connection.
void NetworkClientReceiver::source(int32_t format)
{
    m_scratch.videoInput.source = format;
}
void NetworkClientReceiver::digitalInput(int32_t input)
{
    m_scratch.videoOutput.digitalInput = input;
}
void NetworkClientReceiver::upConversionMode(int32_t mode)
{
    m_scratch.videoInput.upConversionMode = mode;
}
void NetworkClientReceiver::upConversionSD(bool on)
{
    m_scratch.videoInput.upConversionSD = on;
}
void NetworkClientReceiver::upConversionHD(bool on)
{
    m_scratch.videoInput.upConversionHD = on;
}
void NetworkClientReceiver::frameRateConversion(bool on)
{
    m_scratch.videoInput.frameRateConversion = on;
}
void NetworkClientReceiver::videoOutput(int32_t format)
{
    m_scratch.videoOutput.videoOutput = format;
}
void NetworkClientReceiver::hdmiClamping(bool on)
{
    m_scratch.videoOutput.hdmiClamping = on;
}
void NetworkClientReceiver::hdmiResync(bool on)
{
    m_scratch.videoOutput.hdmiResync = on;
    // The mark records that the device sends this line. Scratch is seeded from the connection, so
    // once the connection's record has it, it stays set.
    m_scratch.videoOutput.hdmiResyncPresent = 1;
}
void NetworkClientReceiver::downConversion(int32_t mode)
{
    m_scratch.videoOutput.downConversion = mode;
}

// These output-only fields are taken only inside a VIDEO OUTPUT block; in any other block the line
// is ignored.
void NetworkClientReceiver::distributionConversion(bool on)
{
    if (m_openBlock == VideoOutput)
        m_scratch.videoOutput.distributionConversion = on;
}
void NetworkClientReceiver::videoDisplay(int32_t display)
{
    if (m_openBlock == VideoOutput)
        m_scratch.videoOutput.videoDisplay = display;
}
void NetworkClientReceiver::lutSelection(int32_t selection)
{
    if (m_openBlock == VideoOutput)
        m_scratch.videoOutput.lutSelection = selection;
}
void NetworkClientReceiver::lutOnLoop(bool on)
{
    if (m_openBlock == VideoOutput)
        m_scratch.videoOutput.lutOnLoop = on;
}
void NetworkClientReceiver::forceToDual(bool on)
{
    if (m_openBlock == VideoOutput)
        m_scratch.videoOutput.forceToDual = on;
}
void NetworkClientReceiver::forceToQuad(bool on)
{
    if (m_openBlock == VideoOutput)
        m_scratch.videoOutput.forceToQuad = on;
}

// Applies one setter to whichever video record the open block names. The generic lambda compiles
// for both types because each has the field. Outside a video block the line does nothing.
template <typename F>
void NetworkClientReceiver::openVideo(F &&apply)
{
    if (m_openBlock == VideoInput)
        apply(m_scratch.videoInput);
    else if (m_openBlock == VideoOutput)
        apply(m_scratch.videoOutput);
}

void NetworkClientReceiver::blackLevel(int32_t level)
{
    openVideo([&](auto &v) { v.blackLevel = level; });
}
void NetworkClientReceiver::componentLevel(int32_t level)
{
    openVideo([&](auto &v) { v.componentLevel = level; });
}
void NetworkClientReceiver::lumaGain(uint8_t gain)
{
    openVideo([&](auto &v) { v.lumaGain = gain; });
}
void NetworkClientReceiver::chromaBYGain(uint8_t gain)
{
    openVideo([&](auto &v) { v.chromaBYGain = gain; });
}
void NetworkClientReceiver::chromaRYGain(uint8_t gain)
{
    openVideo([&](auto &v) { v.chromaRYGain = gain; });
}
void NetworkClientReceiver::multiplexLevel(int32_t level)
{
    openVideo([&](auto &v) { v.multiplexLevel = level; });
}

// Returns -1 outside a LUT name block, and 0 or 1 inside one.
int NetworkClientReceiver::openLut() const
{
    return (m_openBlock == Lut0 || m_openBlock == Lut1) ? m_openBlock - Lut0 : -1;
}

// The reported kind is dropped; only names are kept from LUT blocks.
void NetworkClientReceiver::lutKind(int32_t) {}

// A name line outside a LUT block is ignored. The scratch name reaches the connection only when
// the block ends and the LUT is within the count.
void NetworkClientReceiver::lutName(const std::string &text)
{
    const int index = openLut();
    if (index >= 0)
        m_scratchLutName[index] = text;
}

// ---- Transport ----

NetworkConnection::NetworkConnection(VorlantMiniConnection *connection, QObject *parent)
    : BlockClient(defaultPort, connection, parent)
{
}

NetworkConnection::~NetworkConnection() = default;
