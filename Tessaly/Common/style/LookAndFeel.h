#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

#include <string>

class QLabel;
class QWidget;

// The fixed palette every window is styled from (style sheets are filled with
// the colour texts of these constants).
inline const QColor paletteRed{225, 50, 50};
inline const QColor paletteGrey23{23, 23, 23};
inline const QColor paletteGrey26{26, 26, 26};
inline const QColor paletteGrey31{31, 31, 31};
inline const QColor paletteGrey40{40, 40, 40};
inline const QColor paletteGrey45{45, 45, 45};
inline const QColor paletteGrey58{58, 58, 58};
inline const QColor paletteGrey71{71, 71, 71};
inline const QColor paletteGrey94{94, 94, 94};
inline const QColor paletteGrey146{146, 146, 146};
inline const QColor paletteGrey181{181, 181, 181};
inline const QColor paletteGrey208{208, 208, 208};
inline const QColor paletteGrey241{241, 241, 241};

// The deliverable's accent colour (titles, highlights, links, focus borders).
// Declared here and defined by each deliverable (the host and every plug-in)
// with its own value.
extern const QColor accentColour;

// The application font families that the host registers from its resources;
// plug-ins find them because they run in the host's process.
inline constexpr char fontFamilyLight[] = "QZN Open Sans Light";
inline constexpr char fontFamilyRegular[] = "QZN Open Sans";
inline constexpr char fontFamilySemibold[] = "QZN Open Sans Semibold";

// Resource name pattern of the busy indicator's frames (1 to 12).
inline constexpr char busyFramePattern[] = ":/Busy_Frame_%1";

// A font role names one entry of the font table: 0 light 30, 1 regular 15,
// 2 semibold 15, 3 regular 13, 4 semibold 13, 5 regular 11, 6 semibold 11,
// 7 regular 12, 8 semibold 12, 11 light 21; any other value gives Times 24
// bold.
using FontRole = int;

// The table's font, sizes as listed (points).
QFont fontForRole(FontRole role);

// The table's font with the size turned into pixels at the primary screen's
// logical resolution: size × 72 ÷ logical dots per inch. Without a screen (or
// with a resolution of 0) 96 dots per inch is assumed.
QFont scaledFont(FontRole role);
QFont scaledFontForDpi(FontRole role, qreal logicalDpi);

// A new label without text: its window-text colour is the colour (alpha 100
// when disabled), its font scaledFont(role). The label shows plain text, so a
// device's name can never be read as markup; a caller that shows its own
// rich text sets the format itself.
QLabel *makeLabel(FontRole role, const QColor &colour, QWidget *parent);
// Gives a label made elsewhere makeLabel's font, colours and plain text.
void styleLabel(QLabel *label, FontRole role, const QColor &colour);

// The text elided with the widget's font to the widget's current width.
QString elidedText(QWidget *widget, const QString &text, Qt::TextElideMode mode);

// "#rrggbb" in lower-case hexadecimal.
QString colourName(const QColor &colour);
// "rgba(r, g, b, alpha)" in decimal.
QString rgbaColourName(const QColor &colour, int alpha);

QString separatorColourName(); // paletteGrey208
QString panelColourName();     // paletteGrey241
QString textColourName();      // paletteGrey71
QString accentColourName();    // the deliverable's accentColour
// The colour of links in product texts: the deliverable's accent colour.
QString linkColourName();

// Opacity of a picture by state: 0 → 0.3, 1 → 1.0, 2 → 0.75, 3 → 0.4,
// anything else → 0.
qreal opacityForState(int state);

// The picture drawn at the state's opacity onto a transparent picture of the
// same size. A picture's double-resolution form is the same pixmap with a
// device pixel ratio of 2; the result keeps the source's ratio, so both forms
// fade alike.
QPixmap pixmapWithOpacity(const QPixmap &source, int state);

// value ÷ 10ⁿ (n may be negative: value × 10⁻ⁿ), powers formed in single
// precision by repeated squaring.
float divideByPowerOfTen(int value, int n);

// floor(x × 10ⁿ + 0.5): the nearest integer, halves rounded up. Results
// outside the range of int are clamped; NaN gives 0.
int roundToDecimals(double x, int n);

// UTF-8 bytes of the text, up to its first zero byte.
std::string qStringToStd(const QString &text);
// The text decoded from UTF-8, up to the first zero byte.
QString stdToQString(const std::string &bytes);
