/*
 * Test doubles for the device list. FakeDevice returns a fixed family, a fixed model and empty
 * pictures, and keeps its name and USB flag in public fields that a test edits before it emits an
 * info change. FakeFamily's start does nothing, so devices appear only when a test emits the
 * family's inherited signals itself.
 */
#pragma once

#include "contract/ProductFamilyBase.h"
#include "contract/VisibleDevice.h"

#include <QPixmap>
#include <QString>

// A device with a settable name and connection kind.
class FakeDevice : public VisibleDeviceBase
{
public:
    FakeDevice(const QString &name, bool usb) : m_name(name), m_usb(usb) {}

    QString familyName() override { return QStringLiteral("Vorlant"); }
    QString modelName() override { return QStringLiteral("Model"); }
    QPixmap image() override { return QPixmap(); }
    QPixmap thumbnail() override { return QPixmap(); }
    QString displayName() override { return m_name; }
    bool isUSB() override { return m_usb; }

    QString m_name;
    bool m_usb;
};

// A family whose signals the test fires.
class FakeFamily : public ProductFamilyBase
{
    Q_OBJECT
public:
    explicit FakeFamily(const QString &name = QStringLiteral("Vorlant")) : m_name(name) {}
    QString familyName() override { return m_name; }
    void start() override {}

    QString m_name;
};
