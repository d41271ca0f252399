/*
 * Maps a frame as alternating guard pages and read-write runs, one run per row, and places each
 * row flush against a guard page so that a stray access traps at once. The constructor lays out
 * every run and fills it with the canary. fill, fillRandom, setRows and tightRows touch only the
 * row bytes, which they reach through rowStart. slackIntact later checks that the canary around
 * the rows survived. makeReadOnly belongs after the writes, since any store faults once it has
 * run.
 */
#include "support/GuardedFrame.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace {
// Written over every byte of each run, so that slack bytes outside the row can be told apart from
// bytes a converter wrote.
constexpr uint8_t kCanary = 0xA5;
}

GuardedFrame::GuardedFrame(uint64_t rowLength, int32_t height, bool bottomUp, GuardPlacement placement)
    : rowLength_(rowLength), height_(height), bottomUp_(bottomUp), placement_(placement)
{
    if (rowLength == 0 || height < 1)
        throw std::invalid_argument("a guarded frame needs at least one byte and one row");
    page_ = size_t(sysconf(_SC_PAGESIZE));
    runPages_ = size_t((rowLength + page_ - 1) / page_);
    // Example: with 4096-byte pages and a rowLength of 5000, runPages_ is 2 and stride_ is 12288,
    // which is the two run pages plus the guard page after them.
    stride_ = (runPages_ + 1) * page_;
    // [guard][run 0][guard][run 1][guard] ... [run h-1][guard]
    mapLength_ = page_ + size_t(height) * stride_;
    // Everything starts as PROT_NONE and only the runs are opened below, so the leading page and
    // the page after each run stay as guards.
    void *m = mmap(nullptr, mapLength_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        throw std::runtime_error("mmap failed");
    map_ = static_cast<uint8_t *>(m);
    for (int32_t r = 0; r < height; ++r) {
        uint8_t *run = map_ + page_ + size_t(r) * stride_;
        if (mprotect(run, runPages_ * page_, PROT_READ | PROT_WRITE) != 0)
            throw std::runtime_error("mprotect failed");
        std::memset(run, kCanary, runPages_ * page_);
    }
}

GuardedFrame::~GuardedFrame()
{
    munmap(map_, mapLength_);
}

uint8_t *GuardedFrame::rowStart(int32_t i) const
{
    // A bottom-up frame keeps row 0 in the last slot, so base() plus the negative rowBytes() walks
    // upward through memory.
    const int32_t slot = bottomUp_ ? height_ - 1 - i : i;
    uint8_t *run = map_ + page_ + size_t(slot) * stride_;
    if (placement_ == GuardPlacement::RowStartsAfterGuard)
        return run;
    // For 5000-byte rows in 8192-byte runs, the row starts 3192 bytes into its run and its last
    // byte touches the next guard page.
    return run + runPages_ * page_ - rowLength_;
}

void GuardedFrame::fill(uint8_t value)
{
    for (int32_t r = 0; r < height_; ++r)
        std::memset(row(r), value, rowLength_);
}

void GuardedFrame::fillRandom(std::mt19937 &rng)
{
    for (int32_t r = 0; r < height_; ++r) {
        uint8_t *p = row(r);
        for (uint64_t i = 0; i < rowLength_; ++i)
            p[i] = uint8_t(rng() >> 24);
    }
}

void GuardedFrame::setRows(const std::vector<uint8_t> &tightRows)
{
    // Throws before writing anything unless exactly height × rowLength bytes are given.
    if (tightRows.size() != rowLength_ * uint64_t(height_))
        throw std::invalid_argument("setRows: wrong size");
    for (int32_t r = 0; r < height_; ++r)
        std::memcpy(row(r), tightRows.data() + r * rowLength_, rowLength_);
}

std::vector<uint8_t> GuardedFrame::tightRows() const
{
    std::vector<uint8_t> out(rowLength_ * uint64_t(height_));
    for (int32_t r = 0; r < height_; ++r)
        std::memcpy(out.data() + r * rowLength_, row(r), rowLength_);
    return out;
}

void GuardedFrame::makeReadOnly()
{
    for (int32_t r = 0; r < height_; ++r)
        mprotect(map_ + page_ + size_t(r) * stride_, runPages_ * page_, PROT_READ);
}

bool GuardedFrame::slackIntact() const
{
    for (int32_t slot = 0; slot < height_; ++slot) {
        const uint8_t *run = map_ + page_ + size_t(slot) * stride_;
        const size_t runBytes = runPages_ * page_;
        const size_t slack = runBytes - rowLength_;
        // The slack is the part of the run the row leaves uncovered: before the row when it ends
        // at the guard, after it otherwise.
        const uint8_t *s = placement_ == GuardPlacement::RowStartsAfterGuard ? run + rowLength_ : run;
        for (size_t i = 0; i < slack; ++i) {
            if (s[i] != kCanary)
                return false;
        }
    }
    return true;
}
