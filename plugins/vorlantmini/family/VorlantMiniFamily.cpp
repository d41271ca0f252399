/*
 * Sets up the mini family: registers its compiled-in resources, installs its USB arrival
 * controller, decides whether a model name belongs to it, and builds the version report. For each
 * known model the report gives its name, the FPGA revision from a two-column resource list, and a
 * package line from the describer set through setPackageDescriber or else from the package-file
 * check.
 */
#include "family/VorlantMiniFamily.h"

#include "family/USBConnectionController.h"
#include "family/VisibleVorlantMini.h"

#include "ModelTable.h"
#include "style/ResourceFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTextStream>
#include <QWidget>

// The pictures and the FPGA revision list are compiled into the static
// library; its resources are registered by hand, as static linking drops
// the automatic registration.
static void registerMiniResources()
{
    Q_INIT_RESOURCE(vorlantmini_artwork);
}

using namespace VorlantMini;

namespace {

const char familyWord[] = "VorlantMini";

QMap<QString, QString> fpgaVersions()
{
    QMap<QString, QString> map;
    QFile file(QStringLiteral(":/VorlantMini/FpgaVersions"));
    // A missing or unreadable list gives an empty map, so the report just leaves out the revision
    // lines.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return map;
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString key, value;
        in >> key >> value;
        // The list is read as pairs of blank-separated words; the first pair missing a word, such
        // as at the end of the text, ends the loop.
        if (key.isEmpty() || value.isEmpty())
            break;
        map.insert(key, value);
    }
    return map;
}

} // namespace

VorlantMiniFamily::VorlantMiniFamily(QObject *parent) : VorlantMiniFamilyBase(parent, familyWord)
{
    registerMiniResources();
    setUsbArrival(new USBConnectionController(this));
}

QString VorlantMiniFamily::familyName()
{
    return tr("VorlantMini");
}

bool VorlantMiniFamily::claimsModelName(const std::string &name)
{
    return isKnownModelIndex(modelIndexFromName(name));
}

QString VorlantMiniFamily::packageFileDescription(uint16_t productId)
{
    // The product id is written as four zero-padded lowercase hex digits: id 0x12 gives
    // data-0012.bin.
    const QString name = QStringLiteral("data-%1.bin").arg(productId, 4, 16, QLatin1Char('0'));
    const QString path = QString::fromStdString(resourcePath(name.toStdString()));
    // An empty resource path or one that is not a regular file counts as no package.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QStringLiteral("\n\t- No firmware package %1 for this device\n").arg(name);
    return QStringLiteral("\n\tFirmware package\t= %1 (%2 bytes)\n").arg(name).arg(QFileInfo(path).size());
}

QString VorlantMiniFamily::versionReport()
{
    const QMap<QString, QString> revisions = fpgaVersions();
    QString report = QStringLiteral("\n");
    for (int index = 0; index < modelCount; ++index) {
        if (!isKnownModelIndex(index))
            continue;
        report += QStringLiteral("Model: %1").arg(QString::fromUtf8(modelName(index)));
        const QString fpga = QString::fromStdString(modelFpgaName(index));
        if (revisions.contains(fpga))
            report += QStringLiteral("\nRev: %1").arg(revisions.value(fpga));
        const uint16_t productId = modelProductId(index);
        report += m_packageDescriber ? m_packageDescriber(productId) : packageFileDescription(productId);
        report += QLatin1Char('\n');
    }
    return report;
}

