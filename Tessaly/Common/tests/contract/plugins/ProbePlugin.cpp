/*
 * Implements the probe device, family and plug-in root. Every text comes from productTitle and the
 * other product functions, which each plug-in build defines for itself, so the same code reports
 * different values in Alpha and Beta. initialise must run first: it registers the contract meta
 * types, sets the resource directory and creates the one family, which the root then owns.
 */
#include "ProbePlugin.h"

#include "widgets/CardPushButton.h"
#include "style/LookAndFeel.h"
#include "contract/ProductTexts.h"
#include "style/ResourceFile.h"

QString ProbeDevice::familyName()
{
    return productTitle();
}

QString ProbeDevice::modelName()
{
    return QStringLiteral("Probe");
}

QPixmap ProbeDevice::image()
{
    return QPixmap();
}

QPixmap ProbeDevice::thumbnail()
{
    return QPixmap();
}

QString ProbeDevice::displayName()
{
    return productTitle() + QStringLiteral(" device");
}

ProbeFamily::~ProbeFamily()
{
    // The family owns the single device it announced.
    delete m_device;
}

QString ProbeFamily::familyName()
{
    return productTitle();
}

void ProbeFamily::start()
{
    // Creates and announces a device only on the first call; later calls emit nothing.
    if (!m_device) {
        m_device = new ProbeDevice;
        emit deviceArrived(m_device);
    }
}

QString ProbeFamily::versionReport()
{
    // The resource path depends on the directory that initialise set from the plug-in directory.
    return QStringList{productTitle(),
                       accentColourName(),
                       linkColourName(),
                       noDeviceHelpText(),
                       QString::fromStdString(ResourceFile("data-bd5d.bin").resourcePath()),
                       productVersionText()}
        .join(QLatin1Char('\n'));
}

void ProbeFamily::showDevice(VisibleDevice *, QWidget *parent)
{
    // The parent owns the button through Qt parent-child ownership; the device argument is
    // ignored.
    auto *button = new CardPushButton(QStringLiteral("Probe"), parent);
    button->setObjectName(QStringLiteral("probeButton"));
}

bool ProbePluginBase::initialise(QDir pluginDirectory, TessalyWindow *)
{
    registerContractMetaTypes();
    // This must run before any family reports a resource path.
    setResourceDirectoryFromPluginDirectory(pluginDirectory);
    m_families.append(new ProbeFamily);
    return true;
}

QVector<ProductFamily *> *ProbePluginBase::productFamilies()
{
    return &m_families;
}
