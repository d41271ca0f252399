/*
 * Lays out a product card's top at fixed places and copies the device's name, model, thumbnail and
 * connection icon into labels. setDevice can be called again to refresh them, and a null device
 * blanks them all. The model line and the icon share one 328-pixel text column, with the icon
 * placed right after the model text.
 */
#include "card/CardHeader.h"

#include "widgets/ElidedLabel.h"
#include "style/LookAndFeel.h"
#include "widgets/SecretButton.h"
#include "contract/VisibleDevice.h"

#include <QLabel>

#include <algorithm>

namespace {

constexpr int textColumnWidth = 328;

int logicalWidth(const QPixmap &pixmap)
{
    // The width in device-independent pixels, so a 40-pixel-wide pixmap at ratio 2 counts as 20.
    return qRound(pixmap.width() / pixmap.devicePixelRatio());
}

} // namespace

CardHeader::CardHeader(VisibleDevice *device, const QColor &accentColour, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("productCardTop"));
    setFixedSize(620, 106);

    m_title = new ElidedLabel(QString(), scaledFont(0), accentColour, this);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_title->setFixedSize(textColumnWidth, 44);
    m_title->move(30, 25);

    m_model = new ElidedLabel(QString(), scaledFont(1), paletteGrey71, this);
    m_model->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_model->setFixedHeight(m_model->sizeHint().height());
    m_model->move(30, 66);

    m_connectionIcon = new QLabel(this);
    m_connectionIcon->setAlignment(Qt::AlignRight);
    m_picture = new QLabel(this);
    m_picture->move(390, 25);

    // Runs once all four labels it writes to exist.
    setDevice(device);

    m_secretSpot = new SecretButton(this);
    m_secretSpot->setFixedSize(20, 20);
    m_secretSpot->move(600, 0);
    connect(m_secretSpot, &SecretButton::secretClick, this, &CardHeader::showEasterEgg);
}

void CardHeader::setDevice(VisibleDevice *device)
{
    m_title->setText(device ? device->displayName() : QString());
    m_model->setText(device ? device->modelName() : QString());
    m_picture->setPixmap(device ? device->thumbnail() : QPixmap());
    m_picture->adjustSize();

    const QPixmap icon = device ? device->cardConnectionIcon() : QPixmap();
    if (icon.isNull()) {
        m_connectionIcon->hide();
        m_connectionIcon->setPixmap(QPixmap());
        // Without an icon, the model text gets the whole column.
        m_model->setFixedWidth(textColumnWidth);
        return;
    }
    const int iconSpace = logicalWidth(icon) + 10;
    m_connectionIcon->setPixmap(icon);
    m_connectionIcon->setFixedWidth(iconSpace);
    m_connectionIcon->setFixedHeight(qRound(icon.height() / icon.devicePixelRatio()));
    m_connectionIcon->show();
    const int textWidth = m_model->fontMetrics().horizontalAdvance(m_model->text());
    // The model label is only as wide as its text, capped so that text and icon fit the column.
    // With a 20-pixel icon (30 of space) and 400 pixels of text, the label is 298 wide and the
    // icon sits at x 328.
    const int w = std::min(textWidth, textColumnWidth - iconSpace);
    m_model->setFixedWidth(w);
    m_connectionIcon->move(w + 30, 68);
}
