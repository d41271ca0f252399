// The conversion benchmark: every registered case at 1920×1080 and 3840×2160, single-threaded,
// our converter beside memcpy of the same traffic and beside its peers, then a table of
// bytes per second (source + destination bytes of our conversion) and ratios.
#include "BenchCases.h"
#include "SimdLevel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>

namespace {
std::vector<BenchCase> &cases()
{
    static std::vector<BenchCase> all;
    return all;
}

struct Size
{
    uint32_t width;
    int32_t height;
};
constexpr Size kSizes[] = {{1920, 1080}, {3840, 2160}};

std::string formatName(PixelFormatCode f)
{
    const char *n = pixelFormatName(f);
    return n ? n : std::to_string(f);
}

std::string caseName(const BenchCase &c)
{
    std::string n = formatName(c.source) + "->" + formatName(c.destination);
    const bool matrixFree = getPixelConverter(c.source, c.destination, 0xFFFFFFFFu) != nullptr;
    if (!matrixFree && c.matrix <= 2)
        n += c.matrix == 0 ? " 601" : c.matrix == 1 ? " 709" : " 2020";
    return n;
}

// Random content that is valid for the format (video-range samples for YCbCr sources).
void fillValid(BenchFrame &f, std::mt19937 &rng)
{
    uint8_t *p = f.data();
    const size_t n = f.bytes();
    if (f.format == PixelFormat::k2vuy) {
        for (size_t i = 0; i < n; ++i)
            p[i] = uint8_t(16 + rng() % 220);
    } else if (f.format == PixelFormat::kv210) {
        for (size_t i = 0; i + 4 <= n; i += 4) {
            const uint32_t w = (64 + rng() % 877) | (64 + rng() % 877) << 10 | (64 + rng() % 877) << 20;
            std::memcpy(p + i, &w, 4);
        }
    } else {
        for (size_t i = 0; i < n; ++i)
            p[i] = uint8_t(rng());
    }
}

BenchFrame makeFrame(PixelFormatCode format, uint32_t width, int32_t height)
{
    BenchFrame f;
    f.format = format;
    f.width = width;
    f.height = height;
    f.rowBytes = int32_t(pixelRowBytes(format, width));
    f.storage.assign(f.bytes() + 64, 0);
    f.offset = (64 - reinterpret_cast<uintptr_t>(f.storage.data()) % 64) % 64;
    return f;
}

// Frames are made once per (format, size) and reused.
BenchFrame &sourceFrame(PixelFormatCode format, Size s)
{
    static std::map<std::tuple<PixelFormatCode, uint32_t, int32_t>, std::unique_ptr<BenchFrame>> frames;
    auto &slot = frames[{format, s.width, s.height}];
    if (!slot) {
        slot = std::make_unique<BenchFrame>(makeFrame(format, s.width, s.height));
        std::mt19937 rng(format ^ s.width);
        fillValid(*slot, rng);
    }
    return *slot;
}

BenchFrame &destinationFrame(PixelFormatCode format, Size s)
{
    static std::map<std::tuple<PixelFormatCode, uint32_t, int32_t>, std::unique_ptr<BenchFrame>> frames;
    auto &slot = frames[{format, s.width, s.height}];
    if (!slot)
        slot = std::make_unique<BenchFrame>(makeFrame(format, s.width, s.height));
    return *slot;
}

struct Row
{
    std::string caseName;
    std::string size;
    double bytes;                            // source + destination bytes of one conversion
    std::map<std::string, double> rate;      // column → bytes per second
    std::map<std::string, std::string> what; // column → peer call
};
std::vector<Row> gRows;
std::map<std::string, std::pair<size_t, std::string>> gBenchToRow; // benchmark name → row, column

class TableReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            std::string name = run.run_name.function_name;
            auto it = gBenchToRow.find(name);
            if (it == gBenchToRow.end())
                continue;
            Row &row = gRows[it->second.first];
            auto counter = run.counters.find("bytes_per_second");
            if (counter != run.counters.end())
                row.rate[it->second.second] = counter->second.value;
        }
    }
};

void registerAll()
{
    for (const BenchCase &c : cases()) {
        PixelConverterFn fn = getPixelConverter(c.source, c.destination, c.matrix);
        for (Size s : kSizes) {
            const std::string sizeName = std::to_string(s.width) + "x" + std::to_string(s.height);
            const double srcBytes = double(pixelRowBytes(c.source, s.width)) * s.height;
            const double dstBytes = double(pixelRowBytes(c.destination, s.width)) * s.height;
            gRows.push_back({caseName(c), sizeName, srcBytes + dstBytes, {}, {}});
            const size_t rowIndex = gRows.size() - 1;
            const std::string prefix = caseName(c) + "/";
            auto add = [&](const std::string &column, const std::string &what, auto body) {
                const std::string name = prefix + column + ":" + what + "/" + sizeName;
                gBenchToRow[name] = {rowIndex, column};
                gRows[rowIndex].what[column] = what;
                // Rates from the thread's CPU time: every case runs on one thread, so on a quiet
                // machine it equals the wall time, and on a busy one it leaves out the time the
                // benchmark waited for a processor.
                benchmark::RegisterBenchmark(name.c_str(), body)->Unit(benchmark::kMicrosecond);
            };
            const int64_t traffic = int64_t(srcBytes + dstBytes);
            if (fn) {
                add("ours", "converter", [fn, c, s, traffic](benchmark::State &state) {
                    BenchFrame &src = sourceFrame(c.source, s);
                    BenchFrame &dst = destinationFrame(c.destination, s);
                    for (auto _ : state) {
                        fn(s.width, s.height, dst.data(), dst.rowBytes, src.data(), src.rowBytes);
                        benchmark::ClobberMemory();
                    }
                    state.SetBytesProcessed(state.iterations() * traffic);
                });
            }
            // Our converter limited to its SSE2 kernels, beside libyuv limited to SSSE3.
            if (fn && simd_level::processorHasAvx2()) {
                add("ours-sse2", "converter", [fn, c, s, traffic](benchmark::State &state) {
                    BenchFrame &src = sourceFrame(c.source, s);
                    BenchFrame &dst = destinationFrame(c.destination, s);
                    simd_level::limitToSse2(true);
                    for (auto _ : state) {
                        fn(s.width, s.height, dst.data(), dst.rowBytes, src.data(), src.rowBytes);
                        benchmark::ClobberMemory();
                    }
                    simd_level::limitToSse2(false);
                    state.SetBytesProcessed(state.iterations() * traffic);
                });
            }
            // memcpy moving the same traffic: half of it read, half written.
            add("memcpy", "memcpy", [c, s, traffic](benchmark::State &state) {
                BenchFrame &src = sourceFrame(c.source, s);
                BenchFrame &dst = destinationFrame(c.destination, s);
                const size_t n = size_t(traffic / 2);
                const uint8_t *from = src.bytes() >= n ? src.data() : nullptr;
                uint8_t *to = dst.bytes() >= n ? dst.data() : nullptr;
                std::vector<uint8_t> a, b;
                if (!from) {
                    a.assign(n, 1);
                    from = a.data();
                }
                if (!to) {
                    b.assign(n, 0);
                    to = b.data();
                }
                for (auto _ : state) {
                    std::memcpy(to, from, n);
                    benchmark::ClobberMemory();
                }
                state.SetBytesProcessed(state.iterations() * traffic);
            });
            for (const Peer &peer : c.peers) {
                add(peer.kind, peer.name, [peer, c, s, traffic](benchmark::State &state) {
                    BenchFrame &src = sourceFrame(c.source, s);
                    std::function<void()> run = peer.prepare(src);
                    if (!run) {
                        state.SkipWithError("peer not available");
                        return;
                    }
                    for (auto _ : state) {
                        run();
                        benchmark::ClobberMemory();
                    }
                    state.SetBytesProcessed(state.iterations() * traffic);
                });
            }
        }
    }
}

// Bytes per second of every column, and the ratios the targets are stated in: our converter
// (AVX2 kernels where the processor has them) against memcpy, libyuv and FFmpeg, and our SSE2
// kernels against libyuv limited to SSSE3.
void printTable()
{
    struct Column
    {
        const char *name;
        const char *ours; // the column of ours that the ratio takes
    };
    const Column columns[] = {
        {"memcpy", "ours"}, {"libyuv", "ours"}, {"libyuv-ssse3", "ours-sse2"}, {"ffmpeg", "ours"}};
    std::printf("\n%-24s %-10s %10s %10s", "conversion", "size", "ours", "ours-sse2");
    for (const Column &col : columns)
        std::printf(" %13s %7s", col.name, "ratio");
    std::printf("\n");
    for (const Row &row : gRows) {
        auto rate = [&](const std::string &col) {
            auto it = row.rate.find(col);
            return it == row.rate.end() ? 0.0 : it->second;
        };
        if (row.rate.empty())
            continue; // filtered out of this run
        auto cell = [](double r) {
            if (r > 0)
                std::printf(" %10.2f", r / 1e9);
            else
                std::printf(" %10s", "-");
        };
        std::printf("%-24s %-10s", row.caseName.c_str(), row.size.c_str());
        cell(rate("ours"));
        cell(rate("ours-sse2") > 0 ? rate("ours-sse2") : 0.0);
        for (const Column &col : columns) {
            const double r = rate(col.name);
            const double ours = rate(col.ours) > 0 ? rate(col.ours) : rate("ours");
            if (r > 0 && ours > 0)
                std::printf(" %13.2f %7.2f", r / 1e9, ours / r);
            else
                std::printf(" %13s %7s", "-", "-");
        }
        std::printf("\n");
    }
    std::printf("\nGB/s of source + destination bytes from CPU time. ours: the kernels this processor "
                "takes (AVX2 where it has it); ours-sse2: limited to SSE2.\nratio = ours / column, and "
                "ours-sse2 / libyuv-ssse3 (above 1: ours is faster). Peers:\n");
    for (const Row &row : gRows) {
        if (row.size != "1920x1080" || row.rate.empty())
            continue;
        for (const auto &w : row.what)
            if (w.first != "ours" && w.first != "ours-sse2" && w.first != "memcpy")
                std::printf("  %-24s %-13s %s\n", row.caseName.c_str(), w.first.c_str(), w.second.c_str());
    }
}
} // namespace

int registerBenchCase(BenchCase c)
{
    cases().push_back(std::move(c));
    return 0;
}

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::stable_sort(cases().begin(), cases().end(),
                     [](const BenchCase &a, const BenchCase &b) { return caseName(a) < caseName(b); });
    registerAll();
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printTable();
    benchmark::Shutdown();
    return 0;
}
