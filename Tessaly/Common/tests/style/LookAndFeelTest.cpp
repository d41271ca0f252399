/*
 * Checks the LookAndFeel helpers against fixed inputs. It covers the role-to-font table with its
 * fallback and its scaling by screen resolution, and colour names written as text. It also covers
 * rounding and power-of-ten division at their limits, and UTF-8 conversion that stops at a NUL
 * character. The remaining tests cover pixmaps faded by state, labels from makeLabel and
 * elidedText, and the line-break marks that keepNamesWhole adds and withoutLineBreakMarks removes.
 */
#include "style/LookAndFeel.h"
#include "style/LineBreaks.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>

#include <cmath>
#include <limits>

namespace {

// One row of the expected role table: family name, point size and QFont weight.
struct FontCase
{
    int role;
    const char *family;
    int size;
    int weight;
};

TEST(FontRoles, TableAndFallback)
{
    // Roles 0 to 8 and 11 have entries of their own. Roles 9, 10 and 12 and the negative role all
    // give Times at 24 points, weight 75, so a role without an entry falls back to that one font.
    const FontCase cases[] = {
        {0, "QZN Open Sans Light", 30, 25},
        {1, "QZN Open Sans", 15, 50},
        {2, "QZN Open Sans Semibold", 15, 63},
        {3, "QZN Open Sans", 13, 50},
        {4, "QZN Open Sans Semibold", 13, 63},
        {5, "QZN Open Sans", 11, 50},
        {6, "QZN Open Sans Semibold", 11, 63},
        {7, "QZN Open Sans", 12, 50},
        {8, "QZN Open Sans Semibold", 12, 63},
        {9, "Times", 24, 75},
        {10, "Times", 24, 75},
        {11, "QZN Open Sans Light", 21, 25},
        {12, "Times", 24, 75},
        {-1, "Times", 24, 75},
    };
    for (const FontCase &c : cases) {
        SCOPED_TRACE(c.role);
        const QFont font = fontForRole(c.role);
        EXPECT_EQ(font.family(), QString::fromLatin1(c.family));
        EXPECT_EQ(font.pointSize(), c.size);
        EXPECT_EQ(font.weight(), c.weight);
        EXPECT_FALSE(font.italic());
    }
}

TEST(FontRoles, ScaledToPixelSizes)
{
    // Role 1 is 15 points. At 96 dpi, 15 × 72 / 96 = 11.25; at 144 dpi, 15 × 72 / 144 = 7.5.
    // Either way the font comes out 15 pixels high.
    EXPECT_DOUBLE_EQ(scaledFontForDpi(1, 96).pointSizeF(), 11.25);
    EXPECT_DOUBLE_EQ(scaledFontForDpi(1, 144).pointSizeF(), 7.5);
    // Scaling changes only the size; role 4 keeps its Semibold family.
    EXPECT_EQ(scaledFontForDpi(4, 144).family(), QStringLiteral("QZN Open Sans Semibold"));
    // No screen resolution known: 96 is assumed rather than dividing by zero.
    EXPECT_DOUBLE_EQ(scaledFontForDpi(1, 0).pointSizeF(), 11.25);
}

TEST(ColourNames, HexAndRgbaTexts)
{
    // colourName writes #rrggbb in lower-case hex with two digits per channel, so 5 becomes 05 and
    // 200 becomes c8.
    EXPECT_EQ(colourName(QColor(42, 120, 200)), QStringLiteral("#2a78c8"));
    EXPECT_EQ(colourName(QColor(5, 5, 5)), QStringLiteral("#050505"));
    EXPECT_EQ(colourName(paletteGrey208), QStringLiteral("#d0d0d0"));
    // The alpha is passed separately from the colour and written as a plain 0–255 integer.
    EXPECT_EQ(rgbaColourName(paletteGrey23, 150), QStringLiteral("rgba(23, 23, 23, 150)"));
    EXPECT_EQ(separatorColourName(), QStringLiteral("#d0d0d0"));
    EXPECT_EQ(panelColourName(), QStringLiteral("#f1f1f1"));
    EXPECT_EQ(textColourName(), QStringLiteral("#474747"));
    // This test program carries the host's accent colour.
    EXPECT_EQ(accentColourName(), QStringLiteral("#2a78c8"));
    EXPECT_EQ(linkColourName(), QStringLiteral("#2a78c8"));
}

TEST(Numbers, RoundToDecimals)
{
    struct Case
    {
        double x;
        int n;
        int expected;
    };
    // roundToDecimals scales x by ten to the n and rounds to an int, with halves going up. So 2.5
    // gives 3 but -2.5 gives -2, and 1.25 with n = 1 is 12.5, giving 13. A negative n divides:
    // 1234 with -2 is 12.34, giving 12.
    const Case cases[] = {
        {2.5, 0, 3},
        {-2.5, 0, -2},
        {-2.6, 0, -3},
        {1.25, 1, 13},
        {1234.0, -2, 12},
        {0.0049, 2, 0},
        {1e300, 0, std::numeric_limits<int>::max()},
        {-1e300, 0, std::numeric_limits<int>::min()},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
    };
    // Results beyond int are clamped to its limits, and NaN gives 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(roundToDecimals(c.x, c.n), c.expected);
    }
}

TEST(Numbers, DivideByPowerOfTen)
{
    // The result is value / 10^exp as a float. A negative exponent multiplies, so 5 with -1 gives
    // 50.
    EXPECT_FLOAT_EQ(divideByPowerOfTen(1234, 2), 12.34f);
    EXPECT_FLOAT_EQ(divideByPowerOfTen(5, -1), 50.0f);
    EXPECT_FLOAT_EQ(divideByPowerOfTen(-7, 0), -7.0f);
    EXPECT_FLOAT_EQ(divideByPowerOfTen(3, 3), 0.003f);
    // Exponents beyond single precision neither divide by zero nor give NaN
    // for a zero value.
    EXPECT_EQ(divideByPowerOfTen(12, 60), 0.0f);
    // 0 with -60 must give 0, not the NaN that 0 × infinity would give.
    EXPECT_EQ(divideByPowerOfTen(0, -60), 0.0f);
    EXPECT_TRUE(std::isinf(divideByPowerOfTen(12, -60)));
    // Even the most negative int exponent is accepted and gives positive infinity for a positive
    // value.
    EXPECT_EQ(divideByPowerOfTen(1, std::numeric_limits<int>::min()), std::numeric_limits<float>::infinity());
}

TEST(Strings, Utf8UpToFirstZero)
{
    // Non-ASCII text survives the conversion to UTF-8 bytes unchanged.
    EXPECT_EQ(qStringToStd(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f")), std::string("Gr\xc3\xbc\xc3\x9f"));
    QString withZero = QStringLiteral("ab");
    withZero.append(QChar(0));
    withZero.append(QStringLiteral("cd"));
    // Conversion stops at the first NUL character, so "ab", NUL, "cd" gives "ab".
    EXPECT_EQ(qStringToStd(withZero), std::string("ab"));
    // The other direction stops likewise: a three-byte string with a NUL in the middle gives "x".
    EXPECT_EQ(stdToQString(std::string("x\0y", 3)), QStringLiteral("x"));
    EXPECT_EQ(stdToQString("\xe2\x82\xac 5"), QString::fromUtf8("\xe2\x82\xac 5"));
    EXPECT_EQ(stdToQString(std::string()), QString());
}

// Builds an opaque pixmap of one colour with the given device pixel ratio, as the source for the
// opacity tests.
QPixmap solidPixmap(int width, int height, qreal ratio)
{
    QPixmap pixmap(width, height);
    pixmap.fill(QColor(200, 10, 10));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

TEST(Opacity, StatesFadeThePicture)
{
    const QPixmap source = solidPixmap(8, 6, 1.0);
    struct Case
    {
        int state;
        int alpha;
    };
    // Expected alpha per state: 255 for 1, 191 (75%) for 2, 102 (40%) for 3, and 77 (about 30%)
    // for 0. States 4, 7 and -1 give 0. The ±3 tolerance below allows for rounding.
    const Case cases[] = {{0, 77}, {1, 255}, {2, 191}, {3, 102}, {4, 0}, {7, 0}, {-1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        const QPixmap faded = pixmapWithOpacity(source, c.state);
        ASSERT_EQ(faded.size(), source.size());
        const QImage image = faded.toImage().convertToFormat(QImage::Format_ARGB32);
        // Opposite corners are sampled so that a fade applied to only part of the picture fails.
        EXPECT_NEAR(qAlpha(image.pixel(0, 0)), c.alpha, 3);
        EXPECT_NEAR(qAlpha(image.pixel(7, 5)), c.alpha, 3);
    }
}

TEST(Opacity, DoubleResolutionPictureFadesAlike)
{
    const QPixmap source = solidPixmap(80, 60, 2.0);
    const QPixmap faded = pixmapWithOpacity(source, 3);
    // The 80×60 source with ratio 2 must keep both its size and its ratio.
    EXPECT_EQ(faded.size(), QSize(80, 60));
    EXPECT_DOUBLE_EQ(faded.devicePixelRatio(), 2.0);
    const QImage image = faded.toImage().convertToFormat(QImage::Format_ARGB32);
    // The whole high-resolution area is drawn, not only its top-left quarter.
    EXPECT_NEAR(qAlpha(image.pixel(79, 59)), 102, 3);
    EXPECT_NEAR(qAlpha(image.pixel(0, 0)), 102, 3);

    // A null source yields a null pixmap.
    EXPECT_TRUE(pixmapWithOpacity(QPixmap(), 1).isNull());
}

TEST(Labels, MakeLabelColoursFontAndPlainText)
{
    QWidget parent;
    // Role 3 is QZN Open Sans at 13 points in the table above. The label gets the scaled font,
    // hence the comparison with scaledFont(3).
    QLabel *label = makeLabel(3, paletteGrey71, &parent);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parent(), &parent);
    EXPECT_TRUE(label->text().isEmpty());
    for (auto group : {QPalette::Active, QPalette::Inactive})
        EXPECT_EQ(label->palette().color(group, QPalette::WindowText), paletteGrey71);
    QColor disabled = paletteGrey71;
    disabled.setAlpha(100);
    // Disabled text uses the same colour at alpha 100.
    EXPECT_EQ(label->palette().color(QPalette::Disabled, QPalette::WindowText), disabled);
    EXPECT_EQ(label->font().family(), QStringLiteral("QZN Open Sans"));
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), scaledFont(3).pointSizeF());
    // A device name that looks like markup is shown as it is.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST(Labels, ElidedToTheWidgetWidth)
{
    QLabel label;
    label.setFixedWidth(60);
    const QString text = QStringLiteral("A rather long device name that cannot fit");
    // elidedText measures against the label's own width and font metrics.
    const QString elided = elidedText(&label, text, Qt::ElideRight);
    EXPECT_NE(elided, text);
    EXPECT_TRUE(elided.endsWith(QChar(0x2026)));
    // The elided text fits the 60-pixel width, and a text that already fits, such as "ab", comes
    // back unchanged.
    EXPECT_LE(label.fontMetrics().horizontalAdvance(elided), 60);
    EXPECT_EQ(elidedText(&label, QStringLiteral("ab"), Qt::ElideRight), QStringLiteral("ab"));
}

// The marks that keep names whole go into the shown text only: in rich text
// a tag's attributes and link targets stay as written.
TEST(LineBreaks, MarksGoIntoTheTextAndNeverIntoMarkup)
{
    // U+2060 is the word joiner, which forbids a line break at its place without showing anything.
    const QString joiner(QChar(0x2060));
    const QString rich = QStringLiteral("<span style=\"white-space: nowrap\">(avahi-daemon)</span> in "
                                        "<a href=/run/avahi-daemon>/run/avahi-daemon</a>");
    // In the span, the joiner follows "avahi-". In the link text, it follows the leading slash and
    // "avahi-". The style attribute and the href keep their text.
    EXPECT_EQ(keepNamesWhole(rich, Qt::RichText),
              QStringLiteral("<span style=\"white-space: nowrap\">(avahi-") + joiner +
                  QStringLiteral("daemon)</span> in <a href=/run/avahi-daemon>/") + joiner +
                  QStringLiteral("run/avahi-") + joiner + QStringLiteral("daemon</a>"));
    // A lone hyphen or slash, and one at the end, marks nothing.
    const QString plain = QStringLiteral("a - b / c x-");
    EXPECT_EQ(keepNamesWhole(plain), plain);
    // withoutLineBreakMarks removes every mark, giving back the rich text exactly as it was.
    EXPECT_EQ(withoutLineBreakMarks(keepNamesWhole(rich, Qt::RichText)), rich);
}

} // namespace
