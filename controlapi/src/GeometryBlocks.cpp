/*
 * Builds the key-to-member field tables for the geometry, align and 3D blocks. VARIABLE ASPECT
 * RATIO and ALIGN share one template fed by a GeometryKeys set. Their availability blocks share a
 * second template fed by six range keys. Each fields() specialisation builds its table once, in a
 * function-local static, and returns a reference to it. MODE3D adds a ParseLine override that
 * passes only numeric values for keys outside a fixed word-key list. Its availability table also
 * holds a flag table of allowed output modes for each input mode.
 */
#include "GeometryBlocks.h"

namespace QZN::VorlantAPI {

namespace {

// The keys of one geometry block, in writer order.
struct GeometryKeys
{
    const char *sizeXLeft, *sizeXRight, *sizeYLeft, *sizeYRight;
    const char *positionXLeft, *positionXRight, *positionYLeft, *positionYRight;
    const char *trimXLeft, *trimXRight, *trimYLeft, *trimYRight;
    const char *zoomCrop; // null: the block has none
    const char *lastInputWidth, *lastInputHeight, *lastOutputWidth, *lastOutputHeight;
    bool readsReset; // whether the reader knows "ResetValues"
};

// zoomCrop has a key here and readsReset is true, so ResetValues becomes a normal command field.
const GeometryKeys VariableAspectRatioKeys = {
    "Variable Aspect Ratio size X left",        "Variable Aspect Ratio size X right",
    "Variable Aspect Ratio size Y left",        "Variable Aspect Ratio size Y right",
    "Variable Aspect Ratio pos X left",         "Variable Aspect Ratio pos X right",
    "Variable Aspect Ratio pos Y left",         "Variable Aspect Ratio pos Y right",
    "Variable Aspect Ratio trim X left",        "Variable Aspect Ratio trim X right",
    "Variable Aspect Ratio trim Y left",        "Variable Aspect Ratio trim Y right",
    "Variable Aspect Ratio zoom/crop",          "Variable Aspect Ratio last input width",
    "Variable Aspect Ratio last input height",  "Variable Aspect Ratio last output width",
    "Variable Aspect Ratio last output height", true,
};

// The null zoomCrop leaves ALIGN with no zoom/crop field, although its change set still has the
// member; false makes ResetValues write-only.
const GeometryKeys AlignKeys = {
    "Align size X left",
    "Align size X right",
    "Align size Y left",
    "Align size Y right",
    "Align pos X left",
    "Align pos X right",
    "Align pos Y left",
    "Align pos Y right",
    "Align trim X left",
    "Align trim X right",
    "Align trim Y left",
    "Align trim Y right",
    nullptr,
    "Align last input width",
    "Align last input height",
    "Align last output width",
    "Align last output height",
    false,
};

// Table order follows push order: the twelve size, position and trim fields, then zoom/crop when
// present, then the four last-size fields, with ResetValues last.
template <typename CS> FieldTable<CS> geometryFields(const GeometryKeys &k)
{
    FieldTable<CS> table = makeFieldTable<CS>(
        field(k.sizeXLeft, &CS::sizeXLeft), field(k.sizeXRight, &CS::sizeXRight),
        field(k.sizeYLeft, &CS::sizeYLeft), field(k.sizeYRight, &CS::sizeYRight),
        field(k.positionXLeft, &CS::positionXLeft), field(k.positionXRight, &CS::positionXRight),
        field(k.positionYLeft, &CS::positionYLeft), field(k.positionYRight, &CS::positionYRight),
        field(k.trimXLeft, &CS::trimXLeft), field(k.trimXRight, &CS::trimXRight),
        field(k.trimYLeft, &CS::trimYLeft), field(k.trimYRight, &CS::trimYRight));
    if (k.zoomCrop)
        table.push_back(field(k.zoomCrop, &CS::zoomCrop));
    table.push_back(field(k.lastInputWidth, &CS::lastInputWidth));
    table.push_back(field(k.lastInputHeight, &CS::lastInputHeight));
    table.push_back(field(k.lastOutputWidth, &CS::lastOutputWidth));
    table.push_back(field(k.lastOutputHeight, &CS::lastOutputHeight));
    // readsReset chooses whether ResetValues is also accepted from incoming lines or only written.
    if (k.readsReset)
        table.push_back(field("ResetValues", &CS::resetValues, commandField));
    else
        table.push_back(writeOnlyField("ResetValues", &CS::resetValues));
    return table;
}

// The range keys of one geometry availability block, in writer order: size X,
// size Y, position X, position Y, trim X, trim Y.
using RangeKeys = const char *const[6];
// Entries are matched to members purely by position in geometryRangeFields, so swapping two keys
// would swap which range each one fills.
const RangeKeys VariableAspectRatioRangeKeys = {
    "Variable Aspect Ratio size X range", "Variable Aspect Ratio size Y range",
    "Variable Aspect Ratio pos X range",  "Variable Aspect Ratio pos Y range",
    "Variable Aspect Ratio trim X range", "Variable Aspect Ratio trim Y range",
};
const RangeKeys AlignRangeKeys = {
    "Align size X range", "Align size Y range", "Align pos X range",
    "Align pos Y range",  "Align trim X range", "Align trim Y range",
};

template <typename CS> FieldTable<CS> geometryRangeFields(const RangeKeys &k)
{
    return makeFieldTable<CS>(field(k[0], &CS::sizeXRange), field(k[1], &CS::sizeYRange),
                              field(k[2], &CS::positionXRange), field(k[3], &CS::positionYRange),
                              field(k[4], &CS::trimXRange), field(k[5], &CS::trimYRange));
}

// These keys carry words rather than numbers; ParseLine compares them ignoring case, so they must
// stay in step with the keys in Mode3DChangeSet::fields().
const char *const Mode3DWordKeys[] = {"3D mode", "3D input", "3D output", "3D flip left", "3D flip right"};

} // namespace

template <> const FieldTable<VariableAspectRatioChangeSet> &VariableAspectRatioChangeSet::fields()
{
    // C++ initialises a function-local static once, on the first call, even when several threads
    // call at the same time.
    static const auto table = geometryFields<VariableAspectRatioChangeSet>(VariableAspectRatioKeys);
    return table;
}

template <> const FieldTable<AlignChangeSet> &AlignChangeSet::fields()
{
    static const auto table = geometryFields<AlignChangeSet>(AlignKeys);
    return table;
}

template <>
const FieldTable<VariableAspectRatioAvailabilityChangeSet> &VariableAspectRatioAvailabilityChangeSet::fields()
{
    static const auto table =
        geometryRangeFields<VariableAspectRatioAvailabilityChangeSet>(VariableAspectRatioRangeKeys);
    return table;
}

template <> const FieldTable<AlignAvailabilityChangeSet> &AlignAvailabilityChangeSet::fields()
{
    static const auto table = geometryRangeFields<AlignAvailabilityChangeSet>(AlignRangeKeys);
    return table;
}

const FieldTable<Mode3DChangeSet> &Mode3DChangeSet::fields()
{
    using CS = Mode3DChangeSet;
    using Flip = WordCodec<uint32_t, TableWords<Flip3dWords>>;
    static const auto table = makeFieldTable<CS>(
        field("3D mode", &CS::mode), field("2D3D intensity", &CS::intensity), field("2D3D depth", &CS::depth),
        field("3D roll left", &CS::rollLeft), field("3D roll right", &CS::rollRight),
        field("3D tilt left", &CS::tiltLeft), field("3D tilt right", &CS::tiltRight),
        field("3D toeIn left", &CS::toeInLeft), field("3D toeIn right", &CS::toeInRight),
        field<Flip>("3D flip left", &CS::flipLeft), field<Flip>("3D flip right", &CS::flipRight),
        field("3D output", &CS::output), field("3D input", &CS::input));
    return table;
}

void Mode3DChangeSet::ParseLine(const char *key, const char *value, TextProtocolParser &parser)
{
    // wordKey becomes true when key matches any entry of Mode3DWordKeys, ignoring case.
    bool wordKey = false;
    for (const char *k : Mode3DWordKeys)
        wordKey |= equalsIgnoringCase(key, k);
    // number is scratch; only whether parsing succeeds matters.
    int32_t number = 0;
    // A non-word key whose value is not a number ends here and is never looked up. For example,
    // "2D3D depth" with "abc" is dropped, while "3D flip left" goes on to the table.
    if (!wordKey && !parser.ParseValue("Mode 3D", value, &number))
        return;
    // The table lookup runs for word keys and for numeric values.
    ChangeSetBase::ParseLine(key, value, parser);
}

const FieldTable<Mode3DAvailabilityChangeSet> &Mode3DAvailabilityChangeSet::fields()
{
    using CS = Mode3DAvailabilityChangeSet;
    static const auto table = makeFieldTable<CS>(
        field("2D3D intensity range", &CS::intensityRange), field("2D3D depth range", &CS::depthRange),
        field("3D roll range", &CS::rollRange), field("3D tilt range", &CS::tiltRange),
        field("3D toeIn range", &CS::toeInRange),
        std::make_unique<FlagTableField<CS, VideoModeCount, VideoModeCount>>(
            videoModeSelector("Input", &TextProtocolParser::currentInputMode,
                              "Received invalid Mode 3D Avail input mode string \"%s\"\n", false),
            "Output", wordTable<_VorlantAPIVideoMode>(), &CS::conversions, true));
    return table;
}

} // namespace QZN::VorlantAPI
