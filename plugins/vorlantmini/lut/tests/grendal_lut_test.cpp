// The .cube reader: which files it takes and what it makes of them, the
// message of each refusal, the look-ups, and the same file under a locale
// with a decimal comma.

#include "CubeFiles.h"
#include "GrendalLUT.h"

#include <gtest/gtest.h>

#include <QDir>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <random>
#include <string>

using CubeFiles::sampleAt;
using VorlantMini::GrendalLUT;

namespace {

// The eight corners of a size-2 identity table, red fastest.
#define CORNERS "0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n"
// The eight corners without the last one, (1, 1, 1), so a size-2 cube built from it ends one entry
// early.
#define SEVEN_CORNERS "0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n"

// One file text and what load must make of it; the table kGrammar lists them and
// GrammarCasesAndTheirMessages runs them.
struct GrammarCase
{
    // Label shown by SCOPED_TRACE when a check of this case fails.
    const char *name;
    // Written byte for byte to case.cube; an empty string gives an empty file.
    const char *text;
    // Empty: the file loads. Otherwise the whole error text, %1 = the path.
    const char *message;
    // The sizes and is3D are checked only when message is empty, so refusal cases leave them at
    // their defaults.
    int shaperSize = 0;
    int mainSize = 0;
    bool is3D = false;
};

// Each case gets a fresh object, so none depends on another. Size 1626 is chosen because 1626³ =
// 4,298,942,376 already exceeds 2³², before the factor of three floats per entry.
const GrammarCase kGrammar[] = {
    {"a 3D table of size 2", "LUT_3D_SIZE 2\n" CORNERS, "", 0, 2, true},
    {"a 3D table one entry short", "LUT_3D_SIZE 2\n" SEVEN_CORNERS,
     "Failed to read Cube 3D LUT '%1' after (1, 1, 1) of (2, 2, 2)\n"},
    {"keywords named in a title and a comment are not keywords",
     "TITLE \"LUT_1D_SIZE 4 LUT_3D_SIZE 9\"\n# LUT_3D_SIZE 1\nLUT_3D_SIZE 2\n" CORNERS, "", 0, 2,
     true},
    {"an indented keyword, integers, plus signs and words after an entry",
     "  LUT_3D_SIZE 2\n0 0 0 black\n+1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1 white\n", "",
     0, 2, true},
    {"CR LF line ends", "LUT_3D_SIZE 2\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n1 1 0\r\n0 0 1\r\n1 0 1\r\n"
                        "0 1 1\r\n1 1 1\r\n",
     "", 0, 2, true},
    {"a size that is not a number", "LUT_3D_SIZE two\n" CORNERS,
     "Invalid Cube LUT file '%1' with size '0' skipping\n"},
    {"a size that is not an integer", "LUT_3D_SIZE 2.5\n" CORNERS,
     "Invalid Cube LUT file '%1' with size '0' skipping\n"},
    {"a 3D size of 1", "LUT_3D_SIZE 1\n0 0 0\n",
     "Invalid Cube LUT file '%1': LUT_3D_SIZE 1 is outside 2 to 256\n"},
    {"a 3D size above the limit", "LUT_3D_SIZE 257\n" CORNERS,
     "Invalid Cube LUT file '%1': LUT_3D_SIZE 257 is outside 2 to 256\n"},
    {"a 3D size whose table does not fit in 32 bits", "LUT_3D_SIZE 1626\n" CORNERS,
     "Invalid Cube LUT file '%1': LUT_3D_SIZE 1626 is outside 2 to 256\n"},
    {"a size beyond 64 bits", "LUT_3D_SIZE 99999999999999999999\n" CORNERS,
     "Invalid Cube LUT file '%1': LUT_3D_SIZE 99999999999999999999 is outside 2 to 256\n"},
    {"a 1D size of 0", "LUT_1D_SIZE 0\n0 0 0\n",
     "Invalid Cube LUT file '%1': LUT_1D_SIZE 0 is outside 2 to 65536\n"},
    {"a negative 1D size", "LUT_1D_SIZE -4\n0 0 0\n",
     "Invalid Cube LUT file '%1': LUT_1D_SIZE -4 is outside 2 to 65536\n"},
    {"a 1D size above the limit", "LUT_1D_SIZE 65537\n0 0 0\n",
     "Invalid Cube LUT file '%1': LUT_1D_SIZE 65537 is outside 2 to 65536\n"},
    {"an empty input range", "LUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 0.5 0.5\n" CORNERS,
     "Invalid Cube LUT file '%1': input range 0.5 to 0.5 is empty or inverted\n"},
    {"an inverted input range", "LUT_1D_SIZE 2\nLUT_1D_INPUT_RANGE 1 0\n0 0 0\n1 1 1\n",
     "Invalid Cube LUT file '%1': input range 1 to 0 is empty or inverted\n"},
    {"an inverted domain on one channel",
     "DOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 -1 1\nLUT_3D_SIZE 2\n" CORNERS,
     "Invalid Cube LUT file '%1': input range 0 to -1 is empty or inverted\n"},
    {"a range too wide for a float", "LUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE -3e38 3e38\n" CORNERS,
     "Invalid Cube LUT file '%1': input range -3.00000001e+38 to 3.00000001e+38 is empty or "
     "inverted\n"},
    {"a range that is not numbers", "LUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 0 one\n" CORNERS,
     "Invalid Cube LUT file '%1'\n"},
    {"an infinite range", "LUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 0 inf\n" CORNERS,
     "Invalid Cube LUT file '%1': line 2 holds a number that is not finite or is out of range: "
     "'LUT_3D_INPUT_RANGE 0 inf'\n"},
    {"a domain of two numbers", "DOMAIN_MIN 0 0\nLUT_3D_SIZE 2\n" CORNERS,
     "Invalid Cube LUT file '%1'\n"},
    {"a not-a-number entry", "LUT_3D_SIZE 2\n0 0 0\n1 0 0\nnan 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n"
                             "1 1 1\n",
     "Invalid Cube LUT file '%1': line 4 holds a number that is not finite or is out of range: "
     "'nan 1 0'\n"},
    {"an entry too large for a float as the first data line", "LUT_3D_SIZE 2\n1e39 0 0\n",
     "Invalid Cube LUT file '%1': line 2 holds a number that is not finite or is out of range: "
     "'1e39 0 0'\n"},
    {"a decimal comma inside the table",
     "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0,5 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n",
     "Failed to read Cube 3D LUT '%1' after (0, 1, 0) of (2, 2, 2)\n"},
    {"entries without a size", CORNERS,
     "Invalid Cube LUT file '%1': no LUT_3D_SIZE or LUT_1D_SIZE line before the table data\n"},
    {"an empty file", "",
     "Invalid Cube LUT file '%1': the file ends before any table data\n"},
    {"a size and no entries", "TITLE \"x\"\nLUT_3D_SIZE 2\n# nothing follows\n",
     "Invalid Cube LUT file '%1': the file ends before any table data\n"},
    {"a declared 3D table missing after the shaper", "LUT_1D_SIZE 2\nLUT_3D_SIZE 2\n0 0 0\n1 1 1\n",
     "Unexpected EOF. Failed to read Cube 3D LUT '%1' after the shaper 1D LUT\n"},
    {"a declared 1D table missing after the shaper",
     "LUT_1D_SIZE 2\nLUT_1D_SIZE 2\n0 0 0\n1 1 1\n\n# end\n",
     "Unexpected EOF. Failed to read Cube 1D LUT '%1' after the shaper 1D LUT\n"},
    {"blank lines, comments and keywords between the shaper and the cube",
     "LUT_1D_SIZE 2\nLUT_3D_SIZE 2\n0 0 0\n1 1 1\n\n# the cube\nLUT_3D_SIZE 9\n" CORNERS, "", 2,
     2, true},
    {"a blank line inside the cube", "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n\n1 1 0\n0 0 1\n1 0 1\n"
                                     "0 1 1\n1 1 1\n",
     "Failed to read Cube 3D LUT '%1' after (1, 1, 0) of (2, 2, 2)\n"},
    {"a comment inside the shaper", "LUT_1D_SIZE 3\n0 0 0\n# middle\n1 1 1\n",
     "Failed to read Cube LUT '%1' after 1 of 3 - '# middle\n'\n"},
    {"a shaper cut short by the end of the file", "LUT_1D_SIZE 3\n0 0 0\n1 1 1\n",
     "Failed to read Cube LUT '%1' after 2 of 3 - ''\n"},
    {"a shaper and a 1D table", "LUT_1D_SIZE 2\nLUT_1D_SIZE 3\n0 0 0\n1 1 1\n0 0 0\n.5 .5 .5\n"
                                "1 1 1\n",
     "", 2, 3, false},
    {"a 1D table cut short", "LUT_1D_SIZE 2\nLUT_1D_SIZE 3\n0 0 0\n1 1 1\n0 0 0\nend\n",
     "Failed to read Cube 1D LUT '%1' after 1 of 3 - 'end\n')\n"},
    {"a later 1D size makes the main table 1D",
     "LUT_1D_SIZE 2\nLUT_3D_SIZE 2\nLUT_1D_SIZE 2\n0 0 0\n1 1 1\n0 0 0\n1 1 1\n", "", 2, 2, false},
    {"a second 1D input range leaves the cube 3D",
     "LUT_1D_SIZE 2\nLUT_1D_INPUT_RANGE 0 1\nLUT_3D_SIZE 2\nLUT_1D_INPUT_RANGE 0 2\n0 0 0\n1 1 1\n"
     CORNERS,
     "", 2, 2, true},
    {"a 3D input range alone does not make a 1D table 3D",
     "LUT_1D_SIZE 2\nLUT_1D_SIZE 2\nLUT_3D_INPUT_RANGE 0 1\n0 0 0\n1 1 1\n0 0 0\n1 1 1\n", "", 2,
     2, false},
    {"a domain that disagrees with the input range",
     "LUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 0 1\nDOMAIN_MAX 2 2 2\n" CORNERS,
     "Invalid Cube LUT file '%1': DOMAIN_MIN or DOMAIN_MAX disagrees with LUT_3D_INPUT_RANGE\n"},
    {"a domain equal to the input range",
     "LUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 0 2\nDOMAIN_MIN 0 0 0\nDOMAIN_MAX 2 2 2\n" CORNERS, "", 0,
     2, true},
};

// Loads every case and checks either the tables it makes or the exact text of its refusal.
TEST(GrendalLut, GrammarCasesAndTheirMessages)
{
    // One temporary folder for all cases; each case overwrites case.cube with its own text before
    // loading.
    CubeFiles::Dir dir;
    for (const GrammarCase &c : kGrammar) {
        SCOPED_TRACE(c.name);
        // QByteArray(const char *) copies up to the terminating zero, so the file holds exactly
        // the case text.
        const QString path = dir.write(QStringLiteral("case.cube"), QByteArray(c.text));
        GrendalLUT lut;
        const bool loaded = lut.load(path);
        // An empty message marks a case that must load; any other text is the full expected error.
        if (*c.message == '\0') {
            // On failure the error text is printed, which names the reason the file was refused.
            ASSERT_TRUE(loaded) << lut.errorText().toStdString();
            EXPECT_EQ(lut.errorText(), QString());
            EXPECT_EQ(lut.shaper().size, c.shaperSize);
            EXPECT_EQ(lut.mainTable().size, c.mainSize);
            EXPECT_EQ(lut.is3D(), c.is3D);
            // Entries expected in the main table: size³ for a cube, size for a 1D table; for a
            // size-2 cube that is 8, or 24 floats. Computed in 64 bits so the cube of a size
            // cannot overflow int.
            const int64_t mainEntries = c.is3D ? int64_t(c.mainSize) * c.mainSize * c.mainSize
                                               : int64_t(c.mainSize);
            // count() is in floats, three per entry, hence the factor 3.
            EXPECT_EQ(lut.shaper().count(), 3 * c.shaperSize);
            EXPECT_EQ(lut.mainTable().count(), 3 * mainEntries);
        } else {
            EXPECT_FALSE(loaded);
            // %1 is replaced by the path actually written; compared as std::string so a mismatch
            // prints both texts.
            EXPECT_EQ(lut.errorText().toStdString(), QString::fromUtf8(c.message).arg(path).toStdString());
            // A refused file leaves no table behind: every point maps to itself.
            EXPECT_FALSE(lut.shaper().loaded());
            EXPECT_FALSE(lut.mainTable().loaded());
            // With no tables sample is the identity, except that 1024 at scale 1024 is limited to
            // scale − 1 = 1023.
            EXPECT_EQ(sampleAt(lut, 100, 600, 1024), (std::array<int32_t, 3>{{100, 600, 1023}}));
        }
    }
}

// Path rules and read failures, each with its message.
TEST(GrendalLut, PathsAndFiles)
{
    CubeFiles::Dir dir;
    GrendalLUT upper;
    // The suffix test ignores case, so .CUBE loads.
    EXPECT_TRUE(upper.load(dir.write(QStringLiteral("UPPER.CUBE"), "LUT_3D_SIZE 2\n" CORNERS)));

    // ".cube.txt" holds ".cube" but does not end in it, so it is refused before the file is read.
    const QString text = dir.write(QStringLiteral("table.cube.txt"), "LUT_3D_SIZE 2\n" CORNERS);
    GrendalLUT wrongSuffix;
    EXPECT_FALSE(wrongSuffix.load(text));
    EXPECT_EQ(wrongSuffix.errorText(), QStringLiteral("Lut file %1 does not end in '.cube'\n").arg(text));

    // Never written, so the file does not exist.
    const QString missing = dir.path(QStringLiteral("missing.cube"));
    GrendalLUT absent;
    EXPECT_FALSE(absent.load(missing));
    EXPECT_EQ(absent.errorText(), QStringLiteral("Failed to read LUT file '%1'\n").arg(missing));

    // A folder whose name passes the suffix test; it fails like a missing file, with the same
    // message.
    const QString folder = dir.path(QStringLiteral("folder.cube"));
    ASSERT_TRUE(QDir().mkpath(folder));
    GrendalLUT directory;
    EXPECT_FALSE(directory.load(folder));
    EXPECT_EQ(directory.errorText(), QStringLiteral("Failed to read LUT file '%1'\n").arg(folder));

    // A failed load clears what an earlier one of the same object held.
    GrendalLUT reused;
    // clip-2.cube maps (0, 0, 0) to (0, 1023, 0) (see ClippingOfInputsAndOutputs), so a table that
    // survived the failed load would show there.
    ASSERT_TRUE(reused.load(CubeFiles::fixture("clip-2.cube")));
    EXPECT_FALSE(reused.load(missing));
    EXPECT_FALSE(reused.mainTable().loaded());
    // (0, 0, 0) rather than (0, 1023, 0): the identity of an object without tables.
    EXPECT_EQ(sampleAt(reused, 0, 0, 0), (std::array<int32_t, 3>{{0, 0, 0}}));
}

// Lines longer than the reader's line buffer are passed over whole where a
// title or comment may stand: their tails are never read as lines of their
// own. Where they would carry a keyword or an entry, the file is refused.
TEST(GrendalLut, OverlongLines)
{
    // Each file is written here, under its own name.
    CubeFiles::Dir dir;
    // 1100 bytes, more than kMaxLineBytes, so any line holding it is overlong.
    const QByteArray filler(1100, 'x');

    // The comment's tail "0.5 0.5 0.5" would otherwise become the first entry.
    GrendalLUT comment;
    // If the comment's or title's tail were read as a new line, the first entry would be 0.5 or
    // the size 3; size 2 and the corner values prove neither happened.
    ASSERT_TRUE(comment.load(dir.write(QStringLiteral("comment.cube"),
                                       "#" + filler + " 0.5 0.5 0.5\nTITLE \"" + filler +
                                           " LUT_3D_SIZE 3\"\nLUT_3D_SIZE 2\n" CORNERS)))
        << comment.errorText().toStdString();
    EXPECT_EQ(comment.mainTable().size, 2);
    // Red of the first corner, 0 0 0.
    EXPECT_EQ(comment.mainTable().values[0], 0.0f);
    // Index 3 is red of the second entry, 1 0 0, since each entry takes three floats.
    EXPECT_EQ(comment.mainTable().values[3], 1.0f);

    // Exactly the longest line the reader takes: still an entry.
    const QByteArray longest = "0 0 0" + QByteArray(GrendalLUT::kMaxLineBytes - 5, ' ');
    GrendalLUT fits;
    EXPECT_TRUE(fits.load(dir.write(QStringLiteral("fits.cube"),
                                    "LUT_3D_SIZE 2\n" + longest + "\r\n1 0 0\n0 1 0\n1 1 0\n"
                                                                  "0 0 1\n1 0 1\n0 1 1\n1 1 1\n")))
        << fits.errorText().toStdString();

    // Overlong lines where a keyword or entry is expected; each must be refused with the number of
    // the offending line.
    const struct
    {
        const char *name;
        QByteArray text;
        QString message;
    } refused[] = {
        {"inside the table", "LUT_3D_SIZE 2\n0 0 0\n1 0 0 #" + filler + "\n",
         "Invalid Cube LUT file '%1': line 3 is longer than 1023 bytes\n"},
        {"a first entry", "LUT_3D_SIZE 2\n0 0 0 " + filler + "\n" CORNERS,
         "Invalid Cube LUT file '%1': line 2 is longer than 1023 bytes\n"},
        {"a keyword", "LUT_3D_SIZE 2 " + filler + "\n" CORNERS,
         "Invalid Cube LUT file '%1': line 1 is longer than 1023 bytes\n"},
        {"one byte too long", "LUT_3D_SIZE 2\n" + longest + " \n" CORNERS,
         "Invalid Cube LUT file '%1': line 2 is longer than 1023 bytes\n"},
    };
    // Each case overwrites long.cube and loads it into a fresh object.
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QStringLiteral("long.cube"), c.text);
        GrendalLUT lut;
        EXPECT_FALSE(lut.load(path));
        EXPECT_EQ(lut.errorText(), c.message.arg(path));
    }
}

// No load, so both tables are empty.
TEST(GrendalLut, WithoutTablesEveryPointMapsToItselfWithinTheScale)
{
    const GrendalLUT lut;
    // 1024 at scale 1024 is limited to scale − 1 = 1023.
    EXPECT_EQ(sampleAt(lut, 0, 512, 1024), (std::array<int32_t, 3>{{0, 512, 1023}}));
    // At scale 1024, −5 gives 0, 5000 gives 1023, and 1023 stays.
    EXPECT_EQ(sampleAt(lut, -5, 5000, 1023), (std::array<int32_t, 3>{{0, 1023, 1023}}));
    // A scale of 256: points within 0 .. 255 come back unchanged.
    EXPECT_EQ(sampleAt(lut, 7, 255, 1, 256), (std::array<int32_t, 3>{{7, 255, 1}}));
    // The extreme int32 values: INT32_MIN gives 0 and INT32_MAX at scale INT32_MAX gives INT32_MAX
    // − 1, with no wrap-around.
    EXPECT_EQ(sampleAt(lut, INT32_MIN, INT32_MAX, 3, INT32_MAX),
              (std::array<int32_t, 3>{{0, INT32_MAX - 1, 3}}));
    // A scale of 0 writes zeros over the −1 that sampleAt starts from.
    EXPECT_EQ(sampleAt(lut, 5, 5, 5, 0), (std::array<int32_t, 3>{{0, 0, 0}}));
}

// Trilinear weights by hand: a size-2 cube that is zero except at its far
// corner (1, 1, 1), where it holds (1, 0.5, 0.25). At (0.25, 0.5, 0.75) that
// corner weighs 0.25 × 0.5 × 0.75 = 0.09375.
TEST(GrendalLut, TrilinearWeightsOfOneCorner)
{
    CubeFiles::Dir dir;
    GrendalLUT lut;
    ASSERT_TRUE(lut.load(dir.write(QStringLiteral("corner.cube"),
                                   "LUT_3D_SIZE 2\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n"
                                   "0 0 0\n1 0.5 0.25\n")));
    // (256, 512, 768) / 1024 = (0.25, 0.5, 0.75). Weight 0.09375 × 1024 = 96, then × 0.5 = 48 and
    // × 0.25 = 24.
    EXPECT_EQ(sampleAt(lut, 256, 512, 768), (std::array<int32_t, 3>{{96, 48, 24}}));
    // Reversed point, same product 0.75 × 0.5 × 0.25, so the same outputs.
    EXPECT_EQ(sampleAt(lut, 768, 512, 256), (std::array<int32_t, 3>{{96, 48, 24}}));
    // Blue input 0 gives the far corner zero weight, so every output is 0.
    EXPECT_EQ(sampleAt(lut, 1024, 1024, 0), (std::array<int32_t, 3>{{0, 0, 0}}));
    // Scale 4096 with every input at 1: the corner itself, 4096 limited to 4095, then 2048 and
    // 1024.
    EXPECT_EQ(sampleAt(lut, 4096, 4096, 4096, 4096), (std::array<int32_t, 3>{{4095, 2048, 1024}}));
    // 1024 / 4096 = 0.25 per axis, weight 0.25³ = 0.015625; × 4096 gives 64, 32 and 16.
    EXPECT_EQ(sampleAt(lut, 1024, 1024, 1024, 4096), (std::array<int32_t, 3>{{64, 32, 16}}));
}

// Entries at the ends of the float range: a blend between them neither
// overflows nor cancels, an input at or above the maximum gives the last
// entry itself, and a number too small for a float reads as 0.
TEST(GrendalLut, ExtremeEntries)
{
    // A table text, one input point at scale 1024 and the outputs it must give.
    struct Case
    {
        const char *name;
        const char *text;
        std::array<int32_t, 3> point;
        std::array<int32_t, 3> expected;
    };
    // Fourth case: (768, 256, 768) is (0.75, 0.25, 0.75); red there is 1.5e38, far above 1 so
    // 1023, while green and blue follow their inputs as 256 and 768.
    const Case cases[] = {
        {"halfway between -3e38 and 3e38 is 0, not infinity",
         "LUT_1D_SIZE 2\n-3e38 0 0\n3e38 1 1\n", {512, 512, 512}, {0, 512, 512}},
        {"the maximum takes the last entry next to a huge one",
         "LUT_1D_SIZE 2\n3e38 1e8 16777216\n0.25 0.5 0.75\n", {1024, 1024, 5000}, {256, 512, 768}},
        {"the far corner of a cube whose neighbour holds 1e8",
         "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n1e8 1e8 1e8\n1 0.5 0.25\n",
         {1024, 1024, 1024}, {1023, 512, 256}},
        {"three quarters of the way from -3e38 to 3e38 in a cube is large, not undefined",
         "LUT_3D_SIZE 2\n-3e38 0 0\n3e38 0 0\n-3e38 1 0\n3e38 1 0\n-3e38 0 1\n3e38 0 1\n"
         "-3e38 1 1\n3e38 1 1\n",
         {768, 256, 768}, {1023, 256, 768}},
        {"an underflow reads as 0",
         "LUT_1D_SIZE 2\n1e-50 -1e-50 0.0000000000000000000000000000000000000000000000001\n"
         "1 1 1e-400\n",
         {0, 512, 1024}, {0, 512, 0}},
    };
    // One folder; each case overwrites extreme.cube.
    CubeFiles::Dir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GrendalLUT lut;
        ASSERT_TRUE(lut.load(dir.write(QStringLiteral("extreme.cube"), QByteArray(c.text))))
            << lut.errorText().toStdString();
        // The first case, red halfway between −3e38 and 3e38, gives 0 and green 0.5 gives 512.
        EXPECT_EQ(sampleAt(lut, c.point[0], c.point[1], c.point[2]), c.expected);
    }
}

// A colour function with different weights per axis and per channel: the
// trilinear look-up reproduces it between the grid points, so a swapped axis
// or a wrong entry order shows.
CubeFiles::Colour mix(const CubeFiles::Colour &c)
{
    // Each channel is affine in red, green and blue, so trilinear interpolation between grid
    // points matches it apart from the rounding of the written entries.
    return {0.1 + 0.5 * c[0] + 0.25 * c[1] + 0.125 * c[2], 0.9 - 0.5 * c[0] + 0.1 * c[1] - 0.25 * c[2],
            0.25 * c[0] + 0.75 * c[2]};
}

// Samples 300 points at scale 1024 and checks each channel against mix × 1024 within the
// tolerance.
void expectMix(const GrendalLUT &lut, double tolerance)
{
    // Fixed seed: every run checks the same points.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 1023);
    for (int i = 0; i < 300; ++i) {
        const int p[3] = {coordinate(random), coordinate(random), coordinate(random)};
        const std::array<int32_t, 3> out = sampleAt(lut, p[0], p[1], p[2]);
        // Point / 1024 is the same input that sample derives from point / scale.
        const CubeFiles::Colour want = mix({p[0] / 1024.0, p[1] / 1024.0, p[2] / 1024.0});
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(out[c], want[c] * 1024, tolerance)
                << "channel " << c << " at " << p[0] << ", " << p[1] << ", " << p[2];
    }
}

// Files as other tools write them: titles, comment blocks, DOMAIN lines,
// blank lines, six decimals, the common sizes.
TEST(GrendalLut, GeneratedFilesOfCommonSizes)
{
    // The title carries "LUT_3D_SIZE 2" inside quotes, which must not be read as a size; the
    // DOMAIN lines state the default range 0 to 1.
    CubeFiles::Dir dir;
    const QByteArray header = "# Created by a grading tool\n# Another comment line\n"
                              "TITLE \"Mix LUT_3D_SIZE 2\"\n\nDOMAIN_MIN 0.0 0.0 0.0\n"
                              "DOMAIN_MAX 1.0 1.0 1.0\n\n";
    for (int n : {17, 33, 65}) {
        SCOPED_TRACE(n);
        GrendalLUT lut;
        ASSERT_TRUE(lut.load(dir.write(QStringLiteral("mix.cube"), CubeFiles::cubeText(n, mix, header))))
            << lut.errorText().toStdString();
        // Three floats per entry, n³ entries: 107,811 floats for n = 33.
        EXPECT_EQ(lut.mainTable().count(), 3 * n * n * n);
        expectMix(lut, 1.01); // truncation, six decimals
    }
}

TEST(GrendalLut, ClippingOfInputsAndOutputs)
{
    GrendalLUT lut;
    // From its device test: red out = 2 r − 0.5, green out = 1.5 − 2 g, blue out = b.
    ASSERT_TRUE(lut.load(CubeFiles::fixture("clip-2.cube")));
    // Outputs below 0 give 0, at or above 1 give scale - 1.
    EXPECT_EQ(sampleAt(lut, 0, 0, 0), (std::array<int32_t, 3>{{0, 1023, 0}}));
    // Red 1.5 gives 1023, green −0.5 gives 0, blue 1 gives 1023.
    EXPECT_EQ(sampleAt(lut, 1024, 1024, 1024), (std::array<int32_t, 3>{{1023, 0, 1023}}));
    EXPECT_EQ(sampleAt(lut, 512, 512, 512), (std::array<int32_t, 3>{{512, 512, 512}}));
    // Inputs outside the range take the first or last entry.
    EXPECT_EQ(sampleAt(lut, -4000, 9000, -1), (std::array<int32_t, 3>{{0, 0, 0}}));
}

// The shaper runs first, each table over its own input range: x → x / 4.
TEST(GrendalLut, ShaperThenCubeWithTheirRanges)
{
    GrendalLUT lut;
    ASSERT_TRUE(lut.load(CubeFiles::fixture("shaper-then-cube.cube"))) << lut.errorText().toStdString();
    EXPECT_EQ(lut.shaper().maximum[0], 2.0f);
    EXPECT_EQ(lut.mainTable().maximum[2], 0.5f);
    // 1000 / 4 = 250, 512 / 4 = 128, 1024 / 4 = 256.
    EXPECT_EQ(sampleAt(lut, 1000, 512, 1024), (std::array<int32_t, 3>{{250, 128, 256}}));
    // At scale 4096: 4095 / 4 = 1023.75, truncated to 1023; 2048 gives 512.
    EXPECT_EQ(sampleAt(lut, 4095, 2048, 0, 4096), (std::array<int32_t, 3>{{1023, 512, 0}}));
}

TEST(GrendalLut, OneDimensionalTables)
{
    CubeFiles::Dir dir;
    // A shaper alone, three entries per channel, clamped at its ends.
    GrendalLUT shaper;
    // Red 0, 0.25, 1; green 0, 0.5, 1; blue 1, 0.5, 0, at inputs 0, 0.5 and 1.
    ASSERT_TRUE(shaper.load(dir.write(QStringLiteral("shaper.cube"),
                                      "LUT_1D_SIZE 3\n0 0 1\n0.25 0.5 0.5\n1 1 0\n")));
    // Red at 0.25 is halfway from 0 to 0.25, 0.125 × 1024 = 128; green at 0.5 is 512; blue at 0.75
    // is halfway from 0.5 to 0, 0.25 so 256.
    EXPECT_EQ(sampleAt(shaper, 256, 512, 768), (std::array<int32_t, 3>{{128, 512, 256}}));
    // −10 takes red's first entry 0; 2000 takes green's last, 1 so 1023; blue at 0 is 1, so 1023.
    EXPECT_EQ(sampleAt(shaper, -10, 2000, 0), (std::array<int32_t, 3>{{0, 1023, 1023}}));

    // A shaper and a 1D main table: halving, then 1 - x.
    GrendalLUT both;
    ASSERT_TRUE(both.load(dir.write(QStringLiteral("both.cube"),
                                    "LUT_1D_SIZE 2\nLUT_1D_SIZE 2\n0 0 0\n0.5 0.5 0.5\n"
                                    "1 1 1\n0 0 0\n")));
    // 0 → 0 → 1, limited to 1023; 512 → 0.5 → 0.25 → 0.75 = 768; 1024 → 1 → 0.5 → 0.5 = 512.
    EXPECT_EQ(sampleAt(both, 0, 512, 1024), (std::array<int32_t, 3>{{1023, 768, 512}}));

    // A second 1D input range belongs to a 1D main table, never to the cube:
    // the cube keeps 0 to 1, so the identity stays the identity.
    GrendalLUT cube;
    ASSERT_TRUE(cube.load(dir.write(QStringLiteral("cube.cube"),
                                    "LUT_1D_SIZE 2\nLUT_1D_INPUT_RANGE 0 1\nLUT_3D_SIZE 2\n"
                                    "LUT_1D_INPUT_RANGE 0 2\n0 0 0\n1 1 1\n" CORNERS)));
    // If the range 0 to 2 reached the cube, 512 would come out as 256.
    EXPECT_EQ(sampleAt(cube, 512, 100, 1000), (std::array<int32_t, 3>{{512, 100, 1000}}));
}

// DOMAIN_MIN and DOMAIN_MAX are the input range, per channel; with a shaper
// they are the shaper's.
TEST(GrendalLut, DomainIsTheInputRange)
{
    GrendalLUT lut;
    ASSERT_TRUE(lut.load(CubeFiles::fixture("domain.cube"))) << lut.errorText().toStdString();
    // One point, three different outputs: each channel is scaled by its own range.
    EXPECT_EQ(sampleAt(lut, 512, 512, 512), (std::array<int32_t, 3>{{512, 256, 128}}));
    EXPECT_EQ(sampleAt(lut, 1024, 2048, 4096, 1024), (std::array<int32_t, 3>{{1023, 1023, 1023}}));

    CubeFiles::Dir dir;
    GrendalLUT offset;
    ASSERT_TRUE(offset.load(dir.write(QStringLiteral("offset.cube"),
                                      "DOMAIN_MIN 0.5 0.5 0.5\nLUT_3D_SIZE 2\n" CORNERS)));
    // Red 0.25 lies below 0.5 and takes the first entry, 0; green 0.75 is halfway from 0.5 to 1,
    // 512; blue 1 gives 1023.
    EXPECT_EQ(sampleAt(offset, 256, 768, 1024), (std::array<int32_t, 3>{{0, 512, 1023}}));

    GrendalLUT shaper;
    ASSERT_TRUE(shaper.load(dir.write(QStringLiteral("domain-shaper.cube"),
                                      "DOMAIN_MAX 2 2 2\nLUT_1D_SIZE 2\nLUT_3D_SIZE 2\n0 0 0\n1 1 1\n"
                                      CORNERS)));
    // The main table keeps the default maximum of 1.
    EXPECT_EQ(shaper.mainTable().maximum[0], 1.0f);
    // 512 / 1024 = 0.5, halved by the shaper's range 0 to 2 to 0.25, so 256; 1024 gives 512.
    EXPECT_EQ(sampleAt(shaper, 512, 1024, 0), (std::array<int32_t, 3>{{256, 512, 0}}));
}

// Under a locale with a decimal comma the C library reads "0.5" as 0; the
// reader must give the same tables and samples as under the C locale.
TEST(GrendalLut, DecimalCommaLocaleReadsTheSameFile)
{
    const QString path = CubeFiles::fixture("shaper-then-cube.cube");
    GrendalLUT plain;
    ASSERT_TRUE(plain.load(path));

    // Copied into a string because the pointer setlocale returns may be overwritten by the next
    // call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not available (scripts/deps.sh generates it as root)";
    // The C++ global locale too, so both the C library and C++ streams see the decimal comma.
    const std::locale savedGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
    // Read under the new locale; it proves the locale stops "0.5" at the point.
    const float cRead = std::strtof("0.5", nullptr);

    GrendalLUT local;
    const bool loaded = local.load(path);

    // Both locales are restored before any assertion, so a failure here cannot leave later tests
    // under the decimal comma.
    std::locale::global(savedGlobal);
    std::setlocale(LC_ALL, saved.c_str());

    // Without a decimal comma the test would prove nothing, so it stops here.
    ASSERT_EQ(cRead, 0.0f) << "the locale does not use a decimal comma";
    ASSERT_TRUE(loaded) << local.errorText().toStdString();
    EXPECT_EQ(local.shaper().values, plain.shaper().values);
    EXPECT_EQ(local.mainTable().values, plain.mainTable().values);
    EXPECT_EQ(local.shaper().maximum, plain.shaper().maximum);
    EXPECT_EQ(local.mainTable().maximum, plain.mainTable().maximum);
    // The same samples as ShaperThenCubeWithTheirRanges under the C locale.
    EXPECT_EQ(sampleAt(local, 1000, 512, 1024), (std::array<int32_t, 3>{{250, 128, 256}}));
}

} // namespace
