/*
 * Builds one choice of an image group: a checkable FlatImageButton above an optional caption
 * label, in a vertical layout. setPixmaps gives the button its normal, hover and checked pictures.
 * The button's toggled signal drives onToggled, which recolours the caption through
 * updateCaptionColour. A plain choice keeps one picture and a strong caption in every state.
 */
#include "settings/ImageGroupButton.h"

#include "widgets/FlatImageButton.h"
#include "style/LookAndFeel.h"
#include "settings/SettingsTabStyle.h"
#include "style/TightLayouts.h"

#include <QLabel>

ImageGroupButton::ImageGroupButton(const QPixmap &picture, const QString &caption, bool plain,
                                   QWidget *parent)
    : QFrame(parent), m_plain(plain), m_strong(paletteGrey94), m_faint(paletteGrey94),
      m_disabled(paletteGrey71)
{
    // The faint caption colour is the strong grey at alpha 127 of 255; the disabled colour is a
    // lighter grey at alpha 100.
    m_faint.setAlpha(127);
    m_disabled.setAlpha(100);

    m_button = new FlatImageButton(picture, this);
    m_button->setCheckable(true);
    setPixmaps(picture);
    connect(m_button, &QAbstractButton::toggled, this, &ImageGroupButton::onToggled);

    auto *layout = new TightVBoxLayout;
    setLayout(layout);
    layout->addWidget(m_button, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    if (!caption.isEmpty()) {
        layout->addSpacing(settingsTabStyle().imageCaptionSpacing);
        m_caption = new QLabel(caption, this);
        m_caption->setTextFormat(Qt::PlainText);
        m_caption->setFont(scaledFont(4));
        m_caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        layout->addWidget(m_caption, 0, Qt::AlignHCenter | Qt::AlignBottom);
    }
    // Caps the frame at its contents' preferred size, so the layout it sits in cannot stretch it.
    setMaximumSize(layout->sizeHint());
    // Sets the starting colour, since no toggled signal is emitted for the initial state.
    updateCaptionColour(m_button->isChecked());
}

ImageGroupButton::ImageGroupButton(const QPixmap &picture, bool plain, QWidget *parent)
    : ImageGroupButton(picture, QString(), plain, parent)
{}

void ImageGroupButton::setPixmaps(const QPixmap &picture)
{
    // A null picture gets no opacity variants.
    if (m_plain || picture.isNull()) {
        m_button->setPixmap(picture);
        m_button->setHoverPixmap(picture);
        m_button->setCheckedPixmap(picture);
    } else {
        m_button->setPixmap(pixmapWithOpacity(picture, 0));
        m_button->setHoverPixmap(pixmapWithOpacity(picture, 2));
        m_button->setCheckedPixmap(pixmapWithOpacity(picture, 1));
    }
}

void ImageGroupButton::onToggled(bool checked)
{
    // A plain caption stays strong in both states, so it is not recoloured.
    if (m_caption && !m_plain)
        updateCaptionColour(checked);
}

void ImageGroupButton::updateCaptionColour(bool checked)
{
    if (!m_caption)
        return;
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::WindowText, (m_plain || checked) ? m_strong : m_faint);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, m_disabled);
    m_caption->setPalette(palette);
}
