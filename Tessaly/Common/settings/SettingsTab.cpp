/*
 * Builds a scrollable settings page one row at a time and tracks whether the user has changed it.
 * The tab holds a scroll area whose content widget has a vertical layout. Each add method makes a
 * fixed-height row with a right-aligned caption and places its control at fixed pixel positions.
 * appendRow puts the row into the layout, keeping it with the current CardSection, and
 * applySpacingRule decides the gaps between rows. Controls connect their user-only signals to
 * onAnyControlChanged or, for tracked line edits, to onLineEditChanged, which move the status
 * between Unchanged, Changed and Invalid. The builder places sections and rows first and calls
 * finishLayout last.
 */
#include "settings/SettingsTab.h"

#include "widgets/CardPopupMenu.h"
#include "widgets/CardPushButton.h"
#include "widgets/CardScrollArea.h"
#include "widgets/CardSection.h"
#include "widgets/CardSeparator.h"
#include "widgets/FlatImageButton.h"
#include "style/LookAndFeel.h"
#include "settings/SettingsControls.h"
#include "settings/SettingsTabStyle.h"
#include "settings/SliderLink.h"
#include "style/TightLayouts.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace {

// A function-local static created on first use, so every tab reads the same style object.
SettingsTabStyle &currentStyle()
{
    static SettingsTabStyle style;
    return style;
}

// Separator lines that belong to the row beside them.
bool isSeparatorLine(const QWidget *widget)
{
    // Only these two separator types count as row decoration when a row is hidden.
    return qobject_cast<const CardSeparatorDark *>(widget) ||
           qobject_cast<const CardSeparatorDarkMiddle *>(widget);
}

} // namespace

const SettingsTabStyle &settingsTabStyle()
{
    return currentStyle();
}

void setSettingsTabStyle(const SettingsTabStyle &style)
{
    // Replaces the shared style by copy. Positions are read only while a row is built, so rows
    // already placed keep theirs.
    currentStyle() = style;
}

SettingsTabSpacer::SettingsTabSpacer(int height, QWidget *parent) : QWidget(parent)
{
    setFixedHeight(height);
}

void LabelButtonRow::setActive(bool active, const QString &text)
{
    // Without a label nothing changes, not even the button's visibility.
    if (!label)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, active ? accentColour : paletteGrey71);
    label->setPalette(palette);
    label->setFont(scaledFont(active ? 4 : 3));
    label->setText(text);
    // adjustSize makes the label's width follow the new text.
    label->adjustSize();
    if (button)
        button->setVisible(active);
}

SettingsTab::SettingsTab(QWidget *parent) : QWidget(parent)
{
    auto *frame = new TightVBoxLayout;
    setLayout(frame);
    m_scrollArea = new CardScrollArea(this);
    // Stretch 1 lets the scroll area fill the whole tab.
    frame->addWidget(m_scrollArea, 1);

    m_content = new QWidget;
    m_content->setContentsMargins(0, 14, 0, 0);
    m_contentLayout = new TightVBoxLayout;
    m_content->setLayout(m_contentLayout);
    m_scrollArea->setWidget(m_content);
}

SettingsTab::~SettingsTab()
{
    discardOpenGrid(m_checkBoxGrid);
    discardOpenGrid(m_radioGrid);
    discardOpenGrid(m_imageGroup);
}

void SettingsTab::setStatus(int status)
{
    // Emits only on a real change, so setting the same status again sends no signal.
    if (status == m_status)
        return;
    m_status = status;
    emit settingsStatusChanged();
}

void SettingsTab::setCompactRows(bool compact)
{
    m_compactRows = compact;
}

void SettingsTab::onPageShown() {}

void SettingsTab::onPageHidden() {}

void SettingsTab::onAnyControlChanged()
{
    // Only Unchanged moves to Changed. An Invalid tab stays Invalid, so a valid change elsewhere
    // cannot hide a line edit with bad input; only revalidate clears it.
    if (m_status == Unchanged)
        setStatus(Changed);
}

// ------------------------------------------------------------ placement

void SettingsTab::appendRow(QWidget *row)
{
    // Inside a section the row goes right after the section's last member in the layout. When that
    // member is not in the layout (index -1), the row goes to the end.
    if (m_currentSection) {
        const QList<QWidget *> &members = m_currentSection->widgets();
        const int last = members.isEmpty() ? -1 : m_contentLayout->indexOf(members.last());
        if (last >= 0)
            m_contentLayout->insertWidget(last + 1, row);
        else
            m_contentLayout->addWidget(row);
        m_currentSection->appendWidget(row);
    } else {
        m_contentLayout->addWidget(row);
    }
}

void SettingsTab::applySpacingRule()
{
    // A gap is added only between two consecutive rows. For row, row the layout becomes row,
    // spacer, row. A row following a section header or starting the page gets no spacer.
    if (m_lastPlaced == PlacedRow && !m_compactRows)
        appendRow(new SettingsTabSpacer(11));
    m_lastPlaced = PlacedRow;
}

QWidget *SettingsTab::addSpacer(int height)
{
    auto *spacer = new SettingsTabSpacer(height);
    appendRow(spacer);
    return spacer;
}

QWidget *SettingsTab::makeCaptionRow(const QString &caption, int height)
{
    auto *row = new QWidget;
    row->setFixedHeight(height);
    // The spacing rule runs before the row is appended, so the spacer lands above the new row.
    applySpacingRule();
    appendRow(row);
    QLabel *label = makeLabel(7, paletteGrey71, row);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->move(30, 7);
    label->setFixedWidth(160);
    label->setText(caption);
    // The caption is right-aligned in a 160-pixel box starting at x 30, so it ends at x 190, left
    // of the controls that start near x 205.
    label->resize(160, label->sizeHint().height());
    return row;
}

QWidget *SettingsTab::addRow(const QString &caption, int height)
{
    return makeCaptionRow(caption, height);
}

void SettingsTab::addWidgetRow(QWidget *row)
{
    if (!row)
        return;
    applySpacingRule();
    appendRow(row);
}

CardSection *SettingsTab::addSection(const QString &title)
{
    auto *section = new CardSection(title);
    m_currentSection = section;
    // The first section gets no spacer or separator. Later ones get a 28-pixel spacer and a middle
    // separator, unless nothing has been placed yet. Since m_currentSection already points to the
    // new section, those decorations become its members.
    if (!m_sections.isEmpty()) {
        if (m_lastPlaced != PlacedNone) {
            appendRow(new SettingsTabSpacer(28));
            appendRow(new CardSeparatorDarkMiddle);
        }
        m_lastPlaced = PlacedSection;
    }
    appendRow(section);
    m_sections.append(section);
    return section;
}

QLabel *SettingsTab::addTextRow(const QString &text, const QList<QPixmap> &pictures, bool indented)
{
    auto *row = new QWidget;
    QLabel *label = makeLabel(7, paletteGrey71, row);
    const int x = indented ? 205 : 30;
    const int width = indented ? 498 : 560;
    label->setAlignment(indented ? (Qt::AlignLeft | Qt::AlignVCenter)
                                 : (Qt::AlignHCenter | Qt::AlignVCenter));
    label->setFixedWidth(width);
    label->setText(text);
    label->setWordWrap(true);

    // Every line beyond the first adds its height to the row.
    const int textHeight = label->heightForWidth(width);
    const int lineHeight = QFontMetrics(label->font()).height();
    // With three 16-pixel lines, textHeight is 48 and the row is 31 + 32 = 63 pixels tall. The
    // label is resized to at least one line's height.
    const int baseHeight = 31 + std::max(0, textHeight - lineHeight);
    label->resize(width, std::max(textHeight, lineHeight));

    const int count = pictures.size();
    if (count == 0) {
        row->setFixedHeight(baseHeight);
        label->move(x, 9);
    } else {
        for (int i = 0; i < count; ++i) {
            auto *picture = new QLabel(row);
            picture->setPixmap(pictures.at(i));
            picture->adjustSize();
            // Pictures sit on an 80-pixel pitch centred on x 326. One picture is at 286; two are
            // at 246 and 326.
            picture->move(326 - 40 * count + 80 * i, 0);
        }
        // The pictures take 49 extra pixels at the top, so the text moves down to y 60.
        row->setFixedHeight(baseHeight + 49);
        label->move(x, 60);
    }
    applySpacingRule();
    appendRow(row);
    return label;
}

QWidget *SettingsTab::rowContaining(QWidget *control) const
{
    if (!control)
        return nullptr;
    // Scans only the top-level layout items. Stretch items have no widget, so a control that was
    // never placed yields null.
    for (int i = 0; i < m_contentLayout->count(); ++i) {
        QWidget *row = m_contentLayout->itemAt(i)->widget();
        if (row && (row == control || row->isAncestorOf(control)))
            return row;
    }
    return nullptr;
}

void SettingsTab::setRowEnabled(QWidget *control, bool enabled)
{
    if (QWidget *row = rowContaining(control))
        row->setEnabled(enabled);
}

void SettingsTab::setRowVisible(QWidget *control, bool visible)
{
    QWidget *row = rowContaining(control);
    if (!row)
        return;
    if (visible) {
        row->show();
        // take removes the record, so showing the row a second time re-shows nothing. The
        // QPointers skip companions deleted in the meantime.
        const auto companions = m_hiddenWithRow.take(row);
        for (const QPointer<QWidget> &companion : companions) {
            if (companion)
                companion->show();
        }
        return;
    }
    // Returning early keeps a second hide from overwriting the companion record with an empty
    // list.
    if (row->isHidden())
        return;
    row->hide();

    // The spacers and dark separator lines between the row and the next row
    // go with it, so the rows around close up as if it had never been
    // placed. When no row follows in its section, those before it go.
    const int index = m_contentLayout->indexOf(row);
    const auto widgetAt = [this](int i) -> QWidget * {
        QLayoutItem *item = (i >= 0 && i < m_contentLayout->count()) ? m_contentLayout->itemAt(i) : nullptr;
        return item ? item->widget() : nullptr;
    };
    const auto isDecoration = [](const QWidget *widget) {
        return qobject_cast<const SettingsTabSpacer *>(widget) || isSeparatorLine(widget);
    };
    // Example: with layout A, spacer, B, hiding A scans forward, finds B, and hides the spacer.
    // Hiding B finds nothing after it, so the scan runs back from B and hides the same spacer. A
    // stretch item returns null and ends either scan.
    int first = index + 1;
    int last = first;
    while (isDecoration(widgetAt(last)))
        ++last;
    QWidget *next = widgetAt(last);
    if (!next || qobject_cast<CardSection *>(next)) {
        last = index;
        first = index - 1;
        while (isDecoration(widgetAt(first)))
            --first;
        ++first;
    }
    QList<QPointer<QWidget>> companions;
    for (int i = first; i < last; ++i) {
        QWidget *widget = widgetAt(i);
        // Only decorations still visible are hidden and recorded, so one already hidden stays in
        // the record of the row that hid it.
        if (widget && !widget->isHidden()) {
            widget->hide();
            companions.append(widget);
        }
    }
    m_hiddenWithRow.insert(row, companions);
}

FlatImageButton *SettingsTab::addImageButton(QWidget *row, const QString &picturePath)
{
    if (!row)
        return nullptr;
    const QPixmap picture(picturePath);
    // The faded pixmap is the resting look; hover and checked states show the full picture.
    auto *button = new FlatImageButton(pixmapWithOpacity(picture, 2), row);
    button->setHoverPixmap(picture);
    button->setCheckedPixmap(picture);
    // The button's right edge sits at x 590, centred vertically. A 25-pixel button in a 31-pixel
    // row lands at y 3.
    button->move(590 - button->width(), (row->height() - button->height()) / 2);
    return button;
}

void SettingsTab::finishLayout()
{
    // Closes the current section, so later rows go to the end of the layout. Marking PlacedRow
    // gives any later row a spacer, and the stretch keeps the rows at the top.
    m_currentSection = nullptr;
    if (!m_compactRows)
        appendRow(new SettingsTabSpacer(11));
    m_lastPlaced = PlacedRow;
    m_contentLayout->addStretch();
}

// ----------------------------------------------------------- simple rows

SettingsLabel *SettingsTab::addLabel(const QString &caption, const QString &text)
{
    QWidget *row = makeCaptionRow(caption, 31);
    auto *label = new SettingsLabel(text, row);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFixedWidth(385);
    label->resize(385, label->sizeHint().height());
    label->move(settingsTabStyle().labelPosition);
    return label;
}

SettingsLineEdit *SettingsTab::addLineEdit(const QString &caption, int validatorKind)
{
    QWidget *row = makeCaptionRow(caption, 31);
    auto *lineEdit = new SettingsLineEdit(row);
    // NoValidator is skipped because a line edit has no validator unless one is set.
    if (validatorKind != SettingsLineEdit::NoValidator)
        lineEdit->setValidatorKind(validatorKind);
    lineEdit->setFixedWidth(260);
    lineEdit->move(205, 3);
    // Tracking routes textEdited into the status and lets revalidate check this field.
    trackLineEdit(lineEdit);
    return lineEdit;
}

void SettingsTab::trackLineEdit(QLineEdit *lineEdit)
{
    if (!lineEdit)
        return;
    connect(lineEdit, &QLineEdit::textEdited, this, &SettingsTab::onLineEditChanged);
    m_trackedLineEdits.append(lineEdit);
}

CardPushButton *SettingsTab::addPushButton(const QString &caption, const QString &text)
{
    QWidget *row = makeCaptionRow(caption, 31);
    auto *button = new CardPushButton(text, row, 114, 25);
    button->move(settingsTabStyle().pushButtonPosition);
    return button;
}

SettingsCheckBox *SettingsTab::addCheckBox(const QString &caption, const QString &text)
{
    QWidget *row = makeCaptionRow(caption, 32);
    auto *checkBox = new SettingsCheckBox(text, row);
    checkBox->adjustSize();
    checkBox->move(204, 5);
    // clicked fires only for user clicks, not for setChecked, so loading values from code leaves
    // the status alone; activated and actionTriggered below follow the same rule.
    connect(checkBox, &QAbstractButton::clicked, this, &SettingsTab::onAnyControlChanged);
    return checkBox;
}

SettingsComboBox *SettingsTab::addComboBox(const QString &caption, int width)
{
    QWidget *row = makeCaptionRow(caption, 31);
    auto *comboBox = new SettingsComboBox(row, width);
    comboBox->move(settingsTabStyle().comboBoxPosition);
    connect(comboBox, qOverload<int>(&QComboBox::activated), this, &SettingsTab::onAnyControlChanged);
    return comboBox;
}

SettingsSliderWithEditableValue *
SettingsTab::addEditableSlider(const QString &caption, double minimum, double maximum, int decimals,
                               const QString &unit, bool defaultButtonVisible, double defaultValue)
{
    QWidget *row = makeCaptionRow(caption, 31);
    auto *slider = new SettingsSliderWithEditableValue(row);
    // Decimals come first because they decide how the bounds become slider positions; defaultValue
    // is a slider position.
    slider->setDecimals(decimals);
    slider->setMinimum(minimum);
    slider->setMaximum(maximum);
    slider->setSuffix(unit);
    slider->setDefaultButtonVisible(defaultButtonVisible);
    slider->setDefaultValue(defaultValue);
    slider->adjustSize();
    slider->move(205, 0);
    // Only the signal without arguments is connected; it reports changes made by the user.
    connect(slider, qOverload<>(&SettingsSliderWithEditableValue::valueChanged), this,
            &SettingsTab::onAnyControlChanged);
    return slider;
}

SliderLink *SettingsTab::linkSliders(SettingsSliderWithEditableValue *a, SettingsSliderWithEditableValue *b,
                                     int mode)
{
    if (!a || !b)
        return nullptr;
    // Parented to the content widget, which then owns the link and deletes it with the content.
    return new SliderLink(a, b, mode, m_content);
}

LabelButtonRow SettingsTab::addLabelButtonRow(const QString &caption, const QString &text,
                                              const QString &buttonText, bool active)
{
    QWidget *row = makeCaptionRow(caption, 31);
    LabelButtonRow result;
    result.label = makeLabel(7, accentColour, row);
    result.label->move(214, 6);
    result.button = new CardPushButton(buttonText, row, 114, 25);
    result.button->move(476, 3);
    connect(result.button, &QAbstractButton::clicked, this, &SettingsTab::onAnyControlChanged);
    // setActive sets the text, colour, font and button visibility in one place, so the new row
    // starts in the requested state.
    result.setActive(active, text);
    return result;
}

SliderRow SettingsTab::addSliderRow(const QString &caption)
{
    QWidget *row = makeCaptionRow(caption, 31);
    // The caption row is built 31 pixels tall, then grows to 38 to fit the slider; the caption
    // stays at y 7.
    row->setFixedHeight(38);
    SliderRow result;
    result.slider = new SettingsSlider(row);
    result.slider->move(205, 7);
    connect(result.slider, &QAbstractSlider::actionTriggered, this, &SettingsTab::onAnyControlChanged);
    result.value = new SettingsSliderValue(row);
    result.value->move(550, 7);
    return result;
}

SettingsSlider *SettingsTab::addSlider(const QString &caption, const QString &valueFormat)
{
    const SliderRow row = addSliderRow(caption);
    // The value label shows the slider's position through the given format.
    row.value->setSlider(row.slider, valueFormat);
    return row.slider;
}

SliderRow SettingsTab::addSlider(const QString &caption)
{
    return addSliderRow(caption);
}

QButtonGroup *SettingsTab::beginRadioList(const QString &caption)
{
    // Later addRadioButton calls place buttons into this row and group. Calls made before any
    // beginRadioList return null.
    m_radioListRow = makeCaptionRow(caption, 31);
    m_radioListGroup = new QButtonGroup(this);
    m_radioListGroup->setExclusive(true);
    connect(m_radioListGroup, &QButtonGroup::idClicked, this, &SettingsTab::onAnyControlChanged);
    m_radioListY = 8;
    return m_radioListGroup;
}

SettingsRadioButton *SettingsTab::addRadioButton(const QString &text, int id)
{
    if (!m_radioListRow || !m_radioListGroup)
        return nullptr;
    auto *button = new SettingsRadioButton(text, m_radioListRow);
    button->adjustSize();
    button->move(205, m_radioListY);
    connect(button, &QAbstractButton::clicked, this, &SettingsTab::onAnyControlChanged);
    // The row grows with its list (27 pixels a button), so that every button
    // stays inside it and can be seen.
    if (m_radioListY > 8)
        m_radioListRow->setFixedHeight(std::max(m_radioListRow->height(), m_radioListY + 23));
    m_radioListY += 27;
    m_radioListGroup->addButton(button, id);
    return button;
}

// ---------------------------------------------------------- change status

void SettingsTab::onLineEditChanged()
{
    // The sender is the edited line edit. Other senders are ignored.
    auto *lineEdit = qobject_cast<QLineEdit *>(sender());
    if (!lineEdit)
        return;
    if (lineEdit->hasAcceptableInput()) {
        // revalidate runs first so that an Invalid tab whose fields are now all acceptable becomes
        // Changed.
        revalidate();
        onAnyControlChanged();
    } else if (m_status != Invalid) {
        setStatus(Invalid);
    }
}

void SettingsTab::revalidate()
{
    // Leaves Invalid only when every tracked field that still exists has acceptable input. It then
    // moves to Changed, never back to Unchanged.
    if (m_status != Invalid)
        return;
    for (const QPointer<QLineEdit> &lineEdit : qAsConst(m_trackedLineEdits)) {
        if (lineEdit && !lineEdit->hasAcceptableInput())
            return;
    }
    setStatus(Changed);
}

// -------------------------------------------------------------- bookmarks

void SettingsTab::setBookmarks(QWidget *anchor, CardPopupMenu *menu, const QList<QWidget *> &targets)
{
    m_bookmarkAnchor = anchor;
    m_bookmarkMenu = menu;
    // Replaces earlier targets; the menu index maps to this list's order.
    m_bookmarkTargets.clear();
    for (QWidget *target : targets)
        m_bookmarkTargets.append(target);
}

void SettingsTab::onRaiseBookmarkMenu()
{
    if (m_bookmarkMenu && m_bookmarkAnchor)
        m_bookmarkMenu->popupAt(m_bookmarkAnchor, QPoint(0, m_bookmarkAnchor->height() + 2));
}

void SettingsTab::onBookmarkSelected(int index)
{
    if (index < 0 || index >= m_bookmarkTargets.size() || !m_bookmarkTargets.at(index))
        return;
    // Uses the target's y within its parent. For a row of the content widget, this scrolls the row
    // to the top of the view.
    m_scrollArea->verticalScrollBar()->setValue(m_bookmarkTargets.at(index)->y());
}
