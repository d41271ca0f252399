// The conversion benchmark: every registered case at 1920×1080 and 3840×2160, single-threaded,
// our converter beside memcpy of the same traffic and beside its peers, each the best of many
// short repetitions interleaved at random (the machine may be shared), then a table of bytes per
// second (source + destination bytes of our conversion) and ratios. A peer that reports an error
// or writes no output stops the benchmark with a message.
#include "BenchCases.h"
#include "SimdLevel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>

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

[[noreturn]] void stop(const std::string &benchmark, const std::string &what)
{
    std::fflush(stdout);
    std::fprintf(stderr, "\nconversion_bench: %s %s; stopping (no time is taken of a failed conversion)\n",
                 benchmark.c_str(), what.c_str());
    std::exit(2);
}

// A run's output counts as written when no sixteenth of any region still holds the canary in
// half of its bytes (a real conversion of random content leaves it in about 1/256 of them).
constexpr uint8_t kCanary = 0xA5;
bool wroteOutput(const std::vector<OutputRegion> &regions)
{
    if (regions.empty())
        return false;
    for (const OutputRegion &r : regions) {
        if (!r.data || r.bytes == 0)
            return false;
        const size_t slices = std::min<size_t>(16, r.bytes);
        for (size_t i = 0; i < slices; ++i) {
            const size_t from = r.bytes * i / slices, to = r.bytes * (i + 1) / slices;
            const size_t left = size_t(std::count(r.data + from, r.data + to, kCanary));
            if (2 * left > to - from)
                return false;
        }
    }
    return true;
}

struct Row
{
    std::string caseName;
    std::string size;
    std::map<std::string, double> rate;      // column → best bytes per second
    std::map<std::string, std::string> what; // column → peer call
};
std::vector<Row> gRows;
std::map<std::string, std::pair<size_t, std::string>> gBenchToRow; // benchmark name → row, column

double bestOf(const std::vector<double> &v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

// Prints one line per benchmark (its best and median repetition) and keeps the best rate for the
// table. The "best" statistic is the highest rate of the repetitions (its time fields are not
// used).
class TableReporter : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context &context) override
    {
        PrintBasicContext(&GetErrorStream(), context);
        return true;
    }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        double best = 0, median = 0;
        int repetitions = 0;
        std::string name;
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            name = run.run_name.function_name;
            auto counter = run.counters.find("bytes_per_second");
            const double rate = counter == run.counters.end() ? 0.0 : counter->second.value;
            if (run.run_type == Run::RT_Iteration) {
                best = std::max(best, rate);
                ++repetitions;
            } else if (run.aggregate_name == "best") {
                best = rate;
                repetitions = int(run.repetitions);
            } else if (run.aggregate_name == "median") {
                median = rate;
            }
        }
        if (name.empty())
            return;
        std::fprintf(stdout, "%-96s best %8.2f GB/s  median %8.2f GB/s  (%d)\n", name.c_str(), best / 1e9,
                     median / 1e9, repetitions);
        std::fflush(stdout);
        auto it = gBenchToRow.find(name);
        if (it != gBenchToRow.end())
            gRows[it->second.first].rate[it->second.second] = best;
    }
};

// One column of a row: prepared afresh for every repetition (outside the timing), run once
// untimed, checked to write its output on the benchmark's first repetition, then timed.
using Prepare = std::function<PeerRun()>;

void registerColumn(size_t rowIndex, const std::string &column, const std::string &what, int64_t traffic,
                    Prepare prepare)
{
    const Row &row = gRows[rowIndex];
    const std::string name = row.caseName + "/" + column + ":" + what + "/" + row.size;
    gBenchToRow[name] = {rowIndex, column};
    gRows[rowIndex].what[column] = what;
    // Rates from the thread's CPU time: every case runs on one thread, so on a quiet machine it
    // equals the wall time, and on a busy one it leaves out the time the benchmark waited for a
    // processor.
    benchmark::RegisterBenchmark(name.c_str(),
                                 [name, traffic, prepare](benchmark::State &state) {
                                     static std::set<std::string> checked;
                                     PeerRun r = prepare();
                                     if (!r.run)
                                         stop(name, "cannot be set up");
                                     if (r.select)
                                         r.select();
                                     if (!r.run())
                                         stop(name, "reported an error");
                                     if (checked.insert(name).second) {
                                         for (const OutputRegion &region : r.output())
                                             std::memset(const_cast<uint8_t *>(region.data), kCanary, region.bytes);
                                         if (!r.run())
                                             stop(name, "reported an error");
                                         if (!wroteOutput(r.output()))
                                             stop(name, "wrote no output (its destination still holds the canary)");
                                     }
                                     for (auto _ : state) {
                                         if (!r.run())
                                             stop(name, "reported an error");
                                         benchmark::ClobberMemory();
                                     }
                                     simd_level::limitToSse2(false);
                                     state.SetBytesProcessed(state.iterations() * traffic);
                                 })
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("best", bestOf);
}

void registerAll()
{
    for (const BenchCase &c : cases()) {
        PixelConverterFn fn = getPixelConverter(c.source, c.destination, c.matrix);
        for (Size s : kSizes) {
            const std::string sizeName = std::to_string(s.width) + "x" + std::to_string(s.height);
            const double srcBytes = double(pixelRowBytes(c.source, s.width)) * s.height;
            const double dstBytes = double(pixelRowBytes(c.destination, s.width)) * s.height;
            gRows.push_back({caseName(c), sizeName, {}, {}});
            const size_t rowIndex = gRows.size() - 1;
            const int64_t traffic = int64_t(srcBytes + dstBytes);
            // Our converter, with the kernels this processor takes (AVX2 where it has it) and
            // limited to its SSE2 kernels (beside libyuv limited to SSSE3).
            auto ours = [fn, c, s](bool sse2) -> Prepare {
                return [fn, c, s, sse2] {
                    BenchFrame *src = &sourceFrame(c.source, s);
                    BenchFrame *dst = &destinationFrame(c.destination, s);
                    return PeerRun{[fn, s, src, dst] {
                                       fn(s.width, s.height, dst->data(), dst->rowBytes, src->data(), src->rowBytes);
                                       return true;
                                   },
                                   [dst] { return std::vector<OutputRegion>{{dst->data(), dst->bytes()}}; },
                                   [sse2] { simd_level::limitToSse2(sse2); }};
                };
            };
            if (fn) {
                registerColumn(rowIndex, "ours", "converter", traffic, ours(false));
                if (simd_level::processorHasAvx2())
                    registerColumn(rowIndex, "ours-sse2", "converter", traffic, ours(true));
            }
            // memcpy moving the same traffic: half of it read, half written.
            registerColumn(rowIndex, "memcpy", "memcpy", traffic, [c, s, traffic] {
                const size_t n = size_t(traffic / 2);
                BenchFrame *src = &sourceFrame(c.source, s);
                BenchFrame *dst = &destinationFrame(c.destination, s);
                auto from = std::make_shared<std::vector<uint8_t>>();
                auto to = std::make_shared<std::vector<uint8_t>>();
                if (src->bytes() < n)
                    from->assign(n, 1);
                if (dst->bytes() < n)
                    to->assign(n, 0);
                const uint8_t *f = from->empty() ? src->data() : from->data();
                uint8_t *t = to->empty() ? dst->data() : to->data();
                return PeerRun{[from, to, f, t, n] {
                                   std::memcpy(t, f, n);
                                   return true;
                               },
                               [t, n] { return std::vector<OutputRegion>{{t, n}}; }, {}};
            });
            for (const Peer &peer : c.peers) {
                registerColumn(rowIndex, peer.kind, peer.name, traffic,
                               [peer, c, s] { return peer.prepare(sourceFrame(c.source, s)); });
            }
        }
    }
}

// The table of best rates and ratios, as Markdown: our converter (AVX2 kernels where the
// processor has them) against FFmpeg, libyuv, the better of the two and memcpy of the same
// traffic, and our SSE2 kernels against libyuv limited to SSSE3.
void printTable()
{
    auto rate = [](const Row &row, const std::string &col) {
        auto it = row.rate.find(col);
        return it == row.rate.end() ? 0.0 : it->second;
    };
    auto cell = [](double bytesPerSecond) {
        if (bytesPerSecond > 0)
            std::printf(" %6.2f |", bytesPerSecond / 1e9);
        else
            std::printf(" %6s |", "–");
    };
    auto ratio = [](double a, double b) {
        if (a > 0 && b > 0)
            std::printf(" %5.2f |", a / b);
        else
            std::printf(" %5s |", "–");
    };
    std::printf("\n| conversion | size | ours | FFmpeg | ours ÷ FFmpeg | libyuv | ours ÷ libyuv | ours ÷ best peer "
                "| memcpy | ours ÷ memcpy | ours-sse2 | libyuv-ssse3 | ours-sse2 ÷ libyuv-ssse3 |\n"
                "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Row &row : gRows) {
        if (row.rate.empty())
            continue; // filtered out of this run
        const double ours = rate(row, "ours"), ffmpeg = rate(row, "ffmpeg"), yuv = rate(row, "libyuv");
        std::printf("| %s | %s |", row.caseName.c_str(), row.size == "1920x1080" ? "1080p" : "2160p");
        cell(ours);
        cell(ffmpeg);
        ratio(ours, ffmpeg);
        cell(yuv);
        ratio(ours, yuv);
        ratio(ours, std::max(ffmpeg, yuv));
        cell(rate(row, "memcpy"));
        ratio(ours, rate(row, "memcpy"));
        cell(rate(row, "ours-sse2"));
        cell(rate(row, "libyuv-ssse3"));
        ratio(rate(row, "ours-sse2"), rate(row, "libyuv-ssse3"));
        std::printf("\n");
    }
    std::printf("\nGB/s of source + destination bytes, the best of the repetitions (CPU time). ours: the kernels "
                "this processor takes (AVX2 where it has it); ours-sse2: limited to SSE2. Peers:\n");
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

// Defaults that the command line can override (later flags win): many short repetitions of
// every benchmark, interleaved at random with those of all others, reported as aggregates.
int main(int argc, char **argv)
{
    std::vector<char *> args = {argv[0]};
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repetitions[] = "--benchmark_repetitions=15";
    static char minTime[] = "--benchmark_min_time=0.03";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    for (char *flag : {interleave, repetitions, minTime, aggregates})
        args.push_back(flag);
    args.insert(args.end(), argv + 1, argv + argc);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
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
