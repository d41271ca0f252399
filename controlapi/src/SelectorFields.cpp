/*
 * Builds a RowSelector for the video modes whose chosen row lives in whichever parser member
 * `mode` points to. This lets one builder serve both the input and the output selector.
 */
#include "SelectorFields.h"

namespace QZN::VorlantAPI {

RowSelector videoModeSelector(const char *key, int32_t TextProtocolParser::*mode, const char *invalidText,
                              bool reportKey)
{
    RowSelector selector;
    selector.key = key;
    selector.rows = VideoModeCount;
    selector.select = [key, mode, invalidText, reportKey](TextProtocolParser &parser, const char *value) {
        const int32_t found = videoModeValue(value);
        // The value is stored before it is checked, so an unknown word also replaces any earlier
        // row with none.
        parser.*mode = found;
        if (found >= VideoModeCount) {
            if (reportKey)
                parser.ReportError(invalidText, key, value);
            else
                parser.ReportError(invalidText, value);
        }
    };
    selector.current = [mode](const TextProtocolParser &parser) {
        const int32_t m = parser.*mode;
        // Negative values also count as no row, and map to VideoModeCount.
        return (m >= 0 && m < VideoModeCount) ? size_t(m) : size_t(VideoModeCount);
    };
    selector.valueText = [](size_t row) { return std::string(VideoModeTable[row].word); };
    return selector;
}

} // namespace QZN::VorlantAPI
