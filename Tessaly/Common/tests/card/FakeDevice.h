#pragma once

#include "contract/VisibleDevice.h"

#include <QPixmap>
#include <QString>

// A gallery entry with settable names and pictures.
class FakeDevice : public VisibleDeviceBase
{
public:
    QString name = QStringLiteral("Studio Converter");
    QString model = QStringLiteral("Vorlant Tovel");
    QPixmap picture;
    QPixmap connectionIcon;

    QString familyName() override { return QStringLiteral("Vorlant"); }
    QString modelName() override { return model; }
    QPixmap image() override { return picture; }
    QPixmap thumbnail() override { return picture; }
    QString displayName() override { return name; }
    QPixmap cardConnectionIcon() override { return connectionIcon; }
};

// Builds a pixmap filled with one colour, so rendering checks can find its pixels by that exact
// colour.
inline QPixmap solidPixmap(const QColor &colour, int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    return pixmap;
}
