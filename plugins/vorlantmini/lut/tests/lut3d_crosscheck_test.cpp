// The trilinear look-up against FFmpeg's lut3d filter, run through the
// libavfilter API on an 8-bit RGB picture: every sample within one code value.

#include "CubeFiles.h"
#include "GrendalLUT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#ifdef PM_HAVE_AVFILTER
extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
}
#endif

namespace {

#ifdef PM_HAVE_AVFILTER

// Runs one RGB24 picture through buffer → lut3d (trilinear) → buffersink.
class Lut3dFilter
{
public:
    // The free functions take the address of each pointer, set it to null and do nothing when it
    // is already null, so the destructor works whichever step of run returned early.
    ~Lut3dFilter()
    {
        av_frame_free(&m_in);
        av_frame_free(&m_out);
        avfilter_graph_free(&m_graph);
    }

    // Empty on success, else what failed.
    std::string run(const std::string &cubePath, int width, int height,
                    const std::vector<uint8_t> &rgb, std::vector<uint8_t> &result)
    {
        // The log level is process-wide; only errors from libav are printed, so the test output
        // stays quiet when everything passes.
        av_log_set_level(AV_LOG_ERROR);
        m_graph = avfilter_graph_alloc();
        if (!m_graph)
            return "no filter graph";
        // The buffer source takes its picture description as text, with the pixel format given as
        // the enum's integer value; any time base does for a single frame.
        const std::string args = "video_size=" + std::to_string(width) + "x" +
                                 std::to_string(height) + ":pix_fmt=" +
                                 std::to_string(int(AV_PIX_FMT_RGB24)) +
                                 ":time_base=1/25:pixel_aspect=1/1";
        AVFilterContext *source = nullptr;
        AVFilterContext *sink = nullptr;
        if (avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in",
                                         args.c_str(), nullptr, m_graph) < 0 ||
            avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out",
                                         nullptr, nullptr, m_graph) < 0)
            return "buffer source or sink";
        const AVFilter *lut3d = avfilter_get_by_name("lut3d");
        if (!lut3d)
            return "libavfilter has no lut3d filter";
        // lut3d is allocated and initialised in two steps, unlike the source and sink, because its
        // file and interpolation options must be set before avfilter_init_str reads the cube file.
        AVFilterContext *lut = avfilter_graph_alloc_filter(m_graph, lut3d, "lut3d");
        if (!lut || av_opt_set(lut, "file", cubePath.c_str(), AV_OPT_SEARCH_CHILDREN) < 0 ||
            av_opt_set(lut, "interp", "trilinear", AV_OPT_SEARCH_CHILDREN) < 0 ||
            avfilter_init_str(lut, nullptr) < 0)
            return "lut3d refused the file";
        // Configuring the graph negotiates formats between the links, so the output format is only
        // known after the frame comes out; the check after av_buffersink_get_frame covers that.
        if (avfilter_link(source, 0, lut, 0) < 0 || avfilter_link(lut, 0, sink, 0) < 0 ||
            avfilter_graph_config(m_graph, nullptr) < 0)
            return "graph configuration";

        m_in = av_frame_alloc();
        m_out = av_frame_alloc();
        if (!m_in || !m_out)
            return "frames";
        m_in->format = AV_PIX_FMT_RGB24;
        m_in->width = width;
        m_in->height = height;
        if (av_frame_get_buffer(m_in, 0) < 0)
            return "frame buffer";
        // Rows are copied one by one because linesize may be larger than width * 3 when the frame
        // buffer pads its rows.
        for (int y = 0; y < height; ++y)
            std::copy_n(&rgb[size_t(y) * width * 3], width * 3, m_in->data[0] + y * m_in->linesize[0]);
        // The second call with null marks end of stream, so the filter flushes its frame into the
        // sink rather than waiting for more input.
        if (av_buffersrc_add_frame(source, m_in) < 0 || av_buffersrc_add_frame(source, nullptr) < 0)
            return "feeding the picture";
        if (av_buffersink_get_frame(sink, m_out) < 0)
            return "no picture out";
        if (m_out->format != AV_PIX_FMT_RGB24 || m_out->width != width || m_out->height != height)
            return "the picture came out in another format";
        // The padding is dropped on the way back, so result has exactly the input's tightly packed
        // layout.
        result.resize(rgb.size());
        for (int y = 0; y < height; ++y)
            std::copy_n(m_out->data[0] + y * m_out->linesize[0], width * 3, &result[size_t(y) * width * 3]);
        return {};
    }

private:
    AVFilterGraph *m_graph = nullptr;
    AVFrame *m_in = nullptr;
    AVFrame *m_out = nullptr;
};

// Smooth, not linear, and each output depends on more than one input.
CubeFiles::Colour curve(const CubeFiles::Colour &c)
{
    // Worked values: black (0, 0, 0) gives (0, 0.2, 0), white (1, 1, 1) gives (1.0, 0.7, 0.75).
    const double r = c[0], g = c[1], b = c[2];
    return {0.7 * std::pow(r, 0.6) + 0.3 * g * b, 0.2 + 0.6 * g * g * (1 - 0.5 * r) + 0.2 * b,
            0.5 * b + 0.25 * (1 - r) * g + 0.25 * r * r * r};
}

TEST(GrendalLutCrossCheck, TrilinearAgreesWithFfmpegLut3d)
{
    CubeFiles::Dir dir;
    // The one cube file feeds both sides of the comparison: the plugin's loader here and lut3d
    // through its file option below.
    const QString path = dir.write(QStringLiteral("curve.cube"),
                                   CubeFiles::cubeText(17, curve, "TITLE \"curve\"\n"));
    VorlantMini::GrendalLUT lut;
    ASSERT_TRUE(lut.load(path)) << lut.errorText().toStdString();

    // A grey ramp over all 256 levels, then random colours.
    const int width = 64, height = 64;
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    std::mt19937 random(11);
    // The first 768 bytes form 256 grey pixels (bytes 0 to 2 are 0, bytes 765 to 767 are 255); the
    // fixed seed 11 makes the random pixels the same on every run.
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = i < 256 * 3 ? uint8_t(i / 3) : uint8_t(random() & 255);

    std::vector<uint8_t> filtered;
    Lut3dFilter filter;
    const std::string failure = filter.run(path.toStdString(), width, height, rgb, filtered);
    ASSERT_TRUE(failure.empty()) << failure;

    int worst = 0;
    for (size_t p = 0; p < rgb.size(); p += 3) {
        std::array<int32_t, 3> ours{};
        // Scale 255: the point maps to p / 255 as in the filter.
        lut.sample({rgb[p], rgb[p + 1], rgb[p + 2]}, ours, 255);
        for (int c = 0; c < 3; ++c) {
            // A difference of one code value is allowed because the two implementations may round
            // the interpolated value differently.
            const int difference = std::abs(ours[c] - int(filtered[p + c]));
            worst = std::max(worst, difference);
            ASSERT_LE(difference, 1) << "pixel " << p / 3 << " channel " << c << ": ours "
                                     << ours[c] << ", lut3d " << int(filtered[p + c]);
        }
    }
    // The largest difference seen is stored in the test report, so a drift toward the limit shows
    // even while the test passes.
    RecordProperty("worst", worst);
}

#else

TEST(GrendalLutCrossCheck, TrilinearAgreesWithFfmpegLut3d)
{
    // The test is still registered without libavfilter, so a build without it reports a skip
    // rather than hiding the check.
    GTEST_SKIP() << "libavfilter is not installed (scripts/deps.sh installs libavfilter-dev)";
}

#endif

} // namespace
