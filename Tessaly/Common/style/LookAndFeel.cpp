/*
 * Turns the font table and the fixed palette into Qt fonts and colour texts, and holds numeric and
 * string helpers used across the framework. Font lookups go through fontEntry, which sends unknown
 * or empty roles to one fallback. The scaled forms convert the table's sizes for the screen's
 * resolution, and labels build on them. powerOfTen is shared by the two decimal helpers.
 */
#include "style/LookAndFeel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

struct FontEntry
{
    const char *family;
    int size;
    int weight;
};

// Roles 0 to 11; roles 9 and 10 have no entry (null family).
const FontEntry fontTable[] = {
    {fontFamilyLight, 30, QFont::Light},
    {fontFamilyRegular, 15, QFont::Normal},
    {fontFamilySemibold, 15, QFont::DemiBold},
    {fontFamilyRegular, 13, QFont::Normal},
    {fontFamilySemibold, 13, QFont::DemiBold},
    {fontFamilyRegular, 11, QFont::Normal},
    {fontFamilySemibold, 11, QFont::DemiBold},
    {fontFamilyRegular, 12, QFont::Normal},
    {fontFamilySemibold, 12, QFont::DemiBold},
    {nullptr, 0, 0},
    {nullptr, 0, 0},
    {fontFamilyLight, 21, QFont::Light},
};

const FontEntry fallbackFont = {"Times", 24, QFont::Bold};

const FontEntry &fontEntry(FontRole role)
{
    // The index is checked against the table's length and a null family, so roles 9 and 10,
    // negative roles and roles above 11 all get Times 24 bold.
    if (role >= 0 && role < int(sizeof fontTable / sizeof fontTable[0]) && fontTable[role].family)
        return fontTable[role];
    return fallbackFont;
}

// 10 to the power |n| in single precision, by repeated squaring.
float powerOfTen(int n)
{
    // The magnitude is taken in unsigned arithmetic, so INT_MIN negates without overflow. Example:
    // n = 3 (binary 11) multiplies by 10 and then by 100, giving 1000. A large n overflows the
    // float to infinity.
    unsigned long long bits = n < 0 ? 0ULL - static_cast<unsigned long long>(static_cast<long long>(n))
                                    : static_cast<unsigned long long>(n);
    float result = 1.0f;
    float square = 10.0f;
    while (bits != 0) {
        if (bits & 1)
            result *= square;
        square *= square;
        bits >>= 1;
    }
    return result;
}

} // namespace

QFont fontForRole(FontRole role)
{
    const FontEntry &entry = fontEntry(role);
    return QFont(QString::fromLatin1(entry.family), entry.size, entry.weight, false);
}

QFont scaledFontForDpi(FontRole role, qreal logicalDpi)
{
    // The negated test also catches NaN.
    if (!(logicalDpi > 0))
        logicalDpi = 96;
    QFont font = fontForRole(role);
    // The point size is chosen so the text renders at the table's size in pixels. Role 1 (15)
    // gives 11.25 pt at 96 dpi and 7.5 pt at 144 dpi, 15 px in both cases.
    font.setPointSizeF(fontEntry(role).size * 72.0 / logicalDpi);
    return font;
}

QFont scaledFont(FontRole role)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return scaledFontForDpi(role, screen ? screen->logicalDotsPerInch() : 0);
}

QLabel *makeLabel(FontRole role, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    styleLabel(label, role, colour);
    return label;
}

void styleLabel(QLabel *label, FontRole role, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    QColor disabled = colour;
    // 100 out of 255 makes disabled text faint but legible.
    disabled.setAlpha(100);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    label->setPalette(palette);
    label->setFont(scaledFont(role));
    label->setTextFormat(Qt::PlainText);
}

QString elidedText(QWidget *widget, const QString &text, Qt::TextElideMode mode)
{
    // A null widget gets its text back unchanged.
    if (!widget)
        return text;
    return widget->fontMetrics().elidedText(text, mode, widget->width());
}

QString colourName(const QColor &colour)
{
    // Each channel is padded to two lower-case hexadecimal digits: (5, 200, 16) gives "#05c810".
    return QStringLiteral("#%1%2%3")
        .arg(colour.red(), 2, 16, QLatin1Char('0'))
        .arg(colour.green(), 2, 16, QLatin1Char('0'))
        .arg(colour.blue(), 2, 16, QLatin1Char('0'));
}

QString rgbaColourName(const QColor &colour, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(alpha);
}

QString separatorColourName()
{
    return colourName(paletteGrey208);
}

QString panelColourName()
{
    return colourName(paletteGrey241);
}

QString textColourName()
{
    return colourName(paletteGrey71);
}

QString accentColourName()
{
    return colourName(accentColour);
}

QString linkColourName()
{
    return accentColourName();
}

qreal opacityForState(int state)
{
    switch (state) {
    case 0:
        return 0.3;
    case 1:
        return 1.0;
    case 2:
        return 0.75;
    case 3:
        return 0.4;
    default:
        return 0.0;
    }
}

QPixmap pixmapWithOpacity(const QPixmap &source, int state)
{
    if (source.isNull())
        return QPixmap();
    QPixmap result(source.size());
    result.setDevicePixelRatio(source.devicePixelRatio());
    // A new pixmap's content is uninitialised, so it is cleared first and the faded picture lies
    // over transparency.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setOpacity(opacityForState(state));
    painter.drawPixmap(0, 0, source);
    // The painter is ended before returning, so drawing is finished before the pixmap is copied
    // out.
    painter.end();
    return result;
}

float divideByPowerOfTen(int value, int n)
{
    if (value == 0)
        return 0.0f;
    // For example, 1234 with n = 2 gives 12.34, and with n = −2 gives 123400.
    const float power = powerOfTen(n);
    // A negative exponent multiplies rather than dividing by the reciprocal,
    // which could be zero for large exponents.
    return n >= 0 ? static_cast<float>(value) / power : static_cast<float>(value) * power;
}

int roundToDecimals(double x, int n)
{
    // For a negative n the reciprocal yields 10ⁿ. So x = 1234 with n = −2 gives floor(12.34 + 0.5)
    // = 12, and x = 1.25 with n = 1 gives 13.
    const float power = n >= 0 ? powerOfTen(n) : 1.0f / powerOfTen(n);
    const double rounded = std::floor(x * double(power) + 0.5);
    // A NaN x ends here, and so does an overflowed infinite power multiplied by a zero x.
    if (std::isnan(rounded))
        return 0;
    if (rounded >= double(INT_MAX))
        return INT_MAX;
    if (rounded <= double(INT_MIN))
        return INT_MIN;
    return static_cast<int>(rounded);
}

std::string qStringToStd(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // strnlen stops at the first zero byte, so text with an embedded NUL character is cut there.
    return std::string(utf8.constData(), strnlen(utf8.constData(), size_t(utf8.size())));
}

QString stdToQString(const std::string &bytes)
{
    return QString::fromUtf8(bytes.c_str(), int(strnlen(bytes.c_str(), bytes.size())));
}
