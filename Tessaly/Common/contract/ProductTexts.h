#pragma once

#include <QPixmap>
#include <QString>

// Texts and pictures that name the product. The framework declares them and
// each deliverable (the host and every plug-in) defines every one of them
// with its own product's values; plug-ins are built with hidden symbols, so
// each deliverable's framework code sees its own definitions.

// The About box picture (":/AboutIcon" of the deliverable's resources).
QPixmap productAboutIcon();
// The version ("Version %1" in the About box).
QString productVersionText();
// The About box title.
QString productTitle();
// The year shown in the About box.
QString productYearText();
// The add-by-address dialog when nothing answered; %1 is the typed address.
QString noDeviceFoundAtText();
// Title of the add-by-address menu entry and dialog.
QString addDeviceTitle();
// The add-by-address dialog while it waits; %1 is the typed address.
QString lookingForDeviceText();
// The empty gallery.
QString noDeviceFoundText();
// The empty gallery's help, with a link that opens the add-by-address dialog;
// the link colour is already filled in.
QString noDeviceHelpText();
// Whether the footer shows the main-window menu button.
bool productHasMainMenu();
