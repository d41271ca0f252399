/*
 * Styles a QLineEdit with a stylesheet in the application's colours and font and fixes its height.
 * Validation goes to shared validators chosen by a type number, and Return moves the focus on.
 */
#include "window/MainWindowDialogLineEdit.h"

#include "style/LookAndFeel.h"
#include "style/Validators.h"

MainWindowDialogLineEdit::MainWindowDialogLineEdit(QWidget *parent) : QLineEdit(parent)
{
    // The seven arguments fill %1–%7 in order: %3 and %4 give the focused border and tint, %5 and
    // %6 the disabled colours, and %7 the 6 px left padding.
    setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid white; border-radius: 4px; color: %1; "
                       "background-color: %2; padding-bottom: 2px; padding-left: %7px; margin-left: "
                       "0px; }QLineEdit:focus { border: 1px solid %3; background-color: %4; "
                       "margin-left: 0px; }QLineEdit:disabled { color: %5; background-color: %6; "
                       "margin-left: 1px; }")
            .arg(textColourName(), rgbaColourName(paletteGrey241, 150), colourName(accentColour),
                 rgbaColourName(accentColour, 30), rgbaColourName(paletteGrey94, 100),
                 rgbaColourName(paletteGrey241, 100), QString::number(6)));
    // The stylesheet's border alone draws the edge and the focus, so the native frame and the
    // macOS focus ring are turned off.
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFont(scaledFont(4));
    setFixedHeight(33);
    connect(this, &QLineEdit::returnPressed, this, &MainWindowDialogLineEdit::onReturnPressed);
}

void MainWindowDialogLineEdit::setValidatorType(int type)
{
    if (type == NonEmptyText)
        setValidator(sharedNonEmptyValidator());
    else if (type == IpAddress)
        setValidator(sharedIpAddressValidator());
}

void MainWindowDialogLineEdit::onReturnPressed()
{
    // Other connections to returnPressed, such as AddByIpAddressWidget's, still fire alongside
    // this.
    focusNextChild();
}
