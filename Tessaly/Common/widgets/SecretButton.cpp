/*
 * Emits secretClick on a double-click only while Shift is held; other double-clicks do nothing.
 */
#include "widgets/SecretButton.h"

#include <QGuiApplication>

SecretButton::SecretButton(QWidget *parent) : QWidget(parent) {}

void SecretButton::mouseDoubleClickEvent(QMouseEvent *)
{
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
        emit secretClick();
}
