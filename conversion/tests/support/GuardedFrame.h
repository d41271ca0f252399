// A frame whose rows sit next to inaccessible pages, so that a converter that reads or writes
// outside a row faults at once. Each row has its own run of pages followed by a guard page;
// the row either ends exactly at the guard page after it (catches any access past its end) or
// starts exactly after the guard page before it (catches any access before its start). The
// unused bytes of each run hold a canary that slackIntact() checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

enum class GuardPlacement { RowEndsAtGuard, RowStartsAfterGuard };

class GuardedFrame
{
public:
    GuardedFrame(uint64_t rowLength, int32_t height, bool bottomUp,
                 GuardPlacement placement = GuardPlacement::RowEndsAtGuard);
    ~GuardedFrame();
    GuardedFrame(const GuardedFrame &) = delete;
    GuardedFrame &operator=(const GuardedFrame &) = delete;

    // Start of row 0 and the signed distance between row starts (negative when bottom-up).
    uint8_t *base() const { return rowStart(0); }
    int32_t rowBytes() const { return bottomUp_ ? -int32_t(stride_) : int32_t(stride_); }
    uint8_t *row(int32_t i) const { return rowStart(i); }
    uint64_t rowLength() const { return rowLength_; }
    int32_t height() const { return height_; }

    void fill(uint8_t value);
    void fillRandom(std::mt19937 &rng);
    void setRows(const std::vector<uint8_t> &tightRows); // height × rowLength bytes
    std::vector<uint8_t> tightRows() const;              // the rows, top first, without gaps
    void makeReadOnly();                                 // faults any write, also inside rows
    bool slackIntact() const;

private:
    uint8_t *rowStart(int32_t i) const;

    uint64_t rowLength_;
    int32_t height_;
    bool bottomUp_;
    GuardPlacement placement_;
    size_t page_;
    size_t runPages_;
    size_t stride_;
    size_t mapLength_;
    uint8_t *map_;
};
