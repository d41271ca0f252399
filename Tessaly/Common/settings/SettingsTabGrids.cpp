// The grids of a settings tab: check boxes in pairs, radio buttons in
// columns and image groups, each under one caption, with their columns lined
// up across the tab.
#include "settings/SettingsTab.h"

#include "widgets/FlatImageButton.h"
#include "settings/ImageGroupButton.h"
#include "style/LookAndFeel.h"
#include "settings/SettingsControls.h"
#include "settings/SettingsTabStyle.h"
#include "style/TightLayouts.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

namespace {

// Ceiling division, so a partly filled last row still counts: 5 items in 2 columns give (5 + 1) /
// 2 = 3 rows. A column count of 0 or less yields 0 rows rather than dividing by zero.
int rowsFor(int count, int columns)
{
    return columns > 0 ? (count + columns - 1) / columns : 0;
}

// A null pointer becomes a null QPixmap instead of being dropped, so each picture keeps the same
// index as its id and caption.
QList<QPixmap> picturesOf(const QList<QPixmap *> &pictures)
{
    QList<QPixmap> result;
    result.reserve(pictures.size());
    for (const QPixmap *picture : pictures)
        result.append(picture ? *picture : QPixmap());
    return result;
}

} // namespace

GridMetrics SettingsTab::checkBoxGridMetrics()
{
    // In field order: 30 horizontal and 6 vertical spacing, left-top aligned, 2 columns, 16 side
    // margin, no end margin, caption pushed down by 3.
    return {30, 6, int(Qt::AlignLeft | Qt::AlignTop), 2, 16, 0, 3};
}

GridMetrics SettingsTab::radioGridMetrics()
{
    // The same as the check box grid except for the caption's top margin, which comes from the tab
    // style.
    return {30, 6, int(Qt::AlignLeft | Qt::AlignTop), 2, 16, 0, settingsTabStyle().radioGridCaptionTop};
}

GridMetrics SettingsTab::captionlessImageGroupMetrics()
{
    // Columns 0 puts every picture of a captionless group in one row. The caption top value is
    // never read, because makeGridFrame uses it only when there is a caption.
    return {27, 0, int(Qt::AlignHCenter | Qt::AlignTop), 0, 78, 16, 15};
}

SettingsTab::GridFrame SettingsTab::makeGridFrame(const QString *caption, const GridMetrics &metrics)
{
    GridFrame frame;
    // The outer frame has no parent until placeGrid appends it as a row, so until then the
    // GridFrame's holder owns it; discardOpenGrid deletes it in that case.
    frame.outer = new QFrame;
    frame.outer->setFixedWidth(620);
    auto *outerLayout = new TightHBoxLayout;
    frame.outer->setLayout(outerLayout);
    if (caption) {
        QLabel *label = makeLabel(7, paletteGrey71, frame.outer);
        label->setFixedWidth(190);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        label->setText(*caption);
        label->setContentsMargins(0, metrics.captionTop, 0, 0);
        outerLayout->addWidget(label, 0, Qt::AlignRight | Qt::AlignTop);
    }
    auto *inner = new QFrame(frame.outer);
    // Both layouts add up to 620: a 190 caption plus a 430 grid area, or the full width when there
    // is no caption.
    inner->setFixedWidth(caption ? 430 : 620);
    outerLayout->addWidget(inner);
    frame.grid = new QGridLayout(inner);
    frame.grid->setContentsMargins(metrics.sideMargin, metrics.endMargin, metrics.sideMargin,
                                   metrics.endMargin);
    frame.grid->setAlignment(Qt::Alignment(metrics.alignment));
    frame.grid->setVerticalSpacing(metrics.verticalSpacing);
    frame.grid->setHorizontalSpacing(metrics.horizontalSpacing);
    // SetNoConstraint keeps the grid from forcing its size limits onto the fixed-width inner
    // frame.
    frame.grid->setSizeConstraint(QLayout::SetNoConstraint);
    return frame;
}

void SettingsTab::alignGridColumns(const QList<QGridLayout *> &grids, int mode, int width)
{
    // Every grid in the list is measured again on each call, so a grid ended later can widen the
    // columns of grids placed earlier.
    int widest = 0;
    for (QGridLayout *grid : grids) {
        // Resizing the frame first makes the widgets' widths reflect their current contents before
        // they are measured.
        if (QWidget *frame = grid->parentWidget())
            frame->adjustSize();
        for (int i = 0; i < grid->count(); ++i) {
            // Hidden widgets count too: showing one later must not widen a
            // column.
            if (QWidget *widget = grid->itemAt(i)->widget())
                widest = std::max(widest, std::max(widget->width(), widget->sizeHint().width()));
        }
    }
    // Mode 1 gives every column the widest widget found, for example 96 when the pictures are 80
    // and 96 wide. Any other mode uses the fixed width passed in, which is 112 for check box and
    // radio grids.
    const int columnWidth = mode == 1 ? widest : width;
    for (QGridLayout *grid : grids) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            bool occupied = false;
            for (int row = 0; row < grid->rowCount() && !occupied; ++row) {
                QLayoutItem *item = grid->itemAtPosition(row, column);
                occupied = item && item->widget();
            }
            // Only columns holding a widget get the minimum, so a grid with one column in use does
            // not reserve width for an empty second column.
            grid->setColumnMinimumWidth(column, occupied ? columnWidth : 0);
        }
        // The frames are resized again so that they take on the new column minimums.
        if (QWidget *frame = grid->parentWidget())
            frame->adjustSize();
    }
}

void SettingsTab::discardOpenGrid(GridFrame &frame)
{
    // A grid begun again before it was ended: its frame was never placed
    // and belongs to nobody.
    if (!frame.outer)
        return;
    // Only captioned image grids were ever added to m_imageGrids; for check box and radio grids
    // this removal finds nothing.
    m_imageGrids.removeAll(frame.grid);
    delete frame.outer;
    // After the reset, the matching add and end calls see no open grid and do nothing.
    frame = GridFrame();
}

void SettingsTab::placeGrid(QFrame *outer)
{
    // The spacing rule runs before the grid is appended, so any spacer lands above the grid.
    applySpacingRule();
    appendRow(outer);
}

// ---------------------------------------------------------- check boxes

QFrame *SettingsTab::beginCheckBoxGrid(const QString &caption)
{
    discardOpenGrid(m_checkBoxGrid);
    m_checkBoxGrid = makeGridFrame(&caption, checkBoxGridMetrics());
    m_checkBoxGridRow = 0;
    return m_checkBoxGrid.outer;
}

CheckBoxPair SettingsTab::addCheckBoxPair(const QString &first, const QString &second)
{
    // With no grid open, an empty pair with both pointers null is returned and nothing is built.
    CheckBoxPair pair;
    if (!m_checkBoxGrid.grid)
        return pair;
    QWidget *inner = m_checkBoxGrid.grid->parentWidget();
    const auto make = [&](const QString &text, int column) {
        auto *checkBox = new SettingsCheckBox(text, inner);
        checkBox->setFixedHeight(24);
        m_checkBoxGrid.grid->addWidget(checkBox, m_checkBoxGridRow, column, Qt::AlignLeft | Qt::AlignTop);
        // The status follows clicked rather than toggled: a value set from code through setChecked
        // does not emit clicked, so it does not mark the tab changed.
        connect(checkBox, &QAbstractButton::clicked, this, &SettingsTab::onAnyControlChanged);
        return checkBox;
    };
    pair.first = make(first, 0);
    // An empty second text leaves column 1 of this row empty and pair.second null.
    if (!second.isEmpty())
        pair.second = make(second, 1);
    // Each pair takes a new grid row, so pairs always stand one under another.
    ++m_checkBoxGridRow;
    return pair;
}

void SettingsTab::endCheckBoxGrid()
{
    if (!m_checkBoxGrid.outer)
        return;
    placeGrid(m_checkBoxGrid.outer);
    // The check box and radio grids share one list, so their columns line up with each other
    // across the whole tab.
    m_smallControlGrids.append(m_checkBoxGrid.grid);
    alignGridColumns(m_smallControlGrids, 2, 112);
    m_checkBoxGrid = GridFrame();
    m_checkBoxGridRow = 0;
}

void SettingsTab::addCheckBoxGrid(const QString &caption, const QList<SettingsCheckBox **> &places,
                                  const QStringList &texts)
{
    const int count = texts.size();
    // For example, 5 texts give 3 rows holding texts 0 and 1, 2 and 3, then 4 alone. With no
    // texts, an empty grid is still built and placed.
    const int rows = rowsFor(count, 2);
    QFrame *outer = beginCheckBoxGrid(caption);
    if (rows == 1) {
        // A single-row grid gets a fixed height of 31 with a top margin of 3.
        outer->setFixedHeight(31);
        outer->setContentsMargins(0, 3, 0, 0);
    }
    const auto store = [&places](int index, SettingsCheckBox *checkBox) {
        // Indexes beyond the end of places, and null places, are skipped, so places may be shorter
        // than texts. A place for a missing second box receives null.
        if (index < places.size() && places.at(index))
            *places.at(index) = checkBox;
    };
    for (int i = 0; i < rows; ++i) {
        const int first = 2 * i;
        const CheckBoxPair pair =
            addCheckBoxPair(texts.at(first), first + 1 < count ? texts.at(first + 1) : QString());
        store(first, pair.first);
        store(first + 1, pair.second);
    }
    endCheckBoxGrid();
}

// -------------------------------------------------------- radio buttons

QFrame *SettingsTab::beginRadioGrid(const QString &caption)
{
    // Each begin makes a new group owned by the tab; endRadioGrid forgets the pointer but does not
    // delete the group.
    m_radioGridGroup = new QButtonGroup(this);
    connect(m_radioGridGroup, &QButtonGroup::idClicked, this, &SettingsTab::onAnyControlChanged);
    discardOpenGrid(m_radioGrid);
    m_radioGrid = makeGridFrame(&caption, radioGridMetrics());
    m_radioGridRow = 0;
    m_radioGridColumn = 0;
    return m_radioGrid.outer;
}

// Negative positions are clamped to 0. addGridRadioButton does not advance the cell, so buttons
// added without a new cell land in the same place.
void SettingsTab::setRadioGridCell(int row, int column)
{
    m_radioGridRow = std::max(0, row);
    m_radioGridColumn = std::max(0, column);
}

SettingsRadioButton *SettingsTab::addGridRadioButton(const QString &text, int id)
{
    // Returns null unless beginRadioGrid has been called and endRadioGrid has not yet closed the
    // grid.
    if (!m_radioGridGroup || !m_radioGrid.grid)
        return nullptr;
    auto *button = new SettingsRadioButton(text, m_radioGrid.grid->parentWidget());
    button->setFixedHeight(24);
    connect(button, &QAbstractButton::clicked, this, &SettingsTab::onAnyControlChanged);
    m_radioGrid.grid->addWidget(button, m_radioGridRow, m_radioGridColumn, Qt::AlignLeft | Qt::AlignTop);
    // An id of -1 lets QButtonGroup assign the button an id of its own.
    m_radioGridGroup->addButton(button, id);
    return button;
}

void SettingsTab::endRadioGrid()
{
    if (!m_radioGrid.outer)
        return;
    placeGrid(m_radioGrid.outer);
    m_smallControlGrids.append(m_radioGrid.grid);
    alignGridColumns(m_smallControlGrids, 2, 112);
    m_radioGrid = GridFrame();
    // Clearing the pointers makes later addGridRadioButton calls return null until the next
    // beginRadioGrid.
    m_radioGridGroup = nullptr;
    m_radioGridRow = 0;
    m_radioGridColumn = 0;
}

QButtonGroup *SettingsTab::addRadioGrid(const QString &caption, const QList<SettingsRadioButton **> &places,
                                        const QStringList &texts, const QList<int> &ids, int columns)
{
    const int count = texts.size();
    // Without a column count the buttons stand in one row, as in image
    // groups.
    const int perRow = columns > 0 ? columns : std::max(count, 1);
    // For example, 5 texts in 2 columns give 3 rows, and text 3 goes to cell (1, 1). Without a
    // column count, 5 texts give one row of 5. With no texts, perRow is 1 and there are 0 rows.
    const int rows = rowsFor(count, perRow);
    QFrame *outer = beginRadioGrid(caption);
    // The group is saved here because endRadioGrid clears m_radioGridGroup before the function
    // returns.
    QButtonGroup *group = m_radioGridGroup;
    if (rows == 1) {
        outer->setFixedHeight(31);
        outer->setContentsMargins(0, 3, 0, 0);
    }
    for (int i = 0; i < count; ++i) {
        setRadioGridCell(i / perRow, i % perRow);
        // Texts beyond the end of ids get -1, and with it an id chosen by the group.
        SettingsRadioButton *button = addGridRadioButton(texts.at(i), i < ids.size() ? ids.at(i) : -1);
        if (i < places.size() && places.at(i))
            *places.at(i) = button;
    }
    endRadioGrid();
    return group;
}

// ----------------------------------------------------------- image groups

QButtonGroup *SettingsTab::openImageGroup(const QString *caption, const GridMetrics &metrics)
{
    // The metrics are kept because endImageGroup needs the vertical spacing and end margin to
    // compute the frame's height.
    m_imageGroupMetrics = metrics;
    discardOpenGrid(m_imageGroup);
    m_imageGroup = makeGridFrame(caption, metrics);
    m_imageGroupButtons = new QButtonGroup(this);
    // Only one picture of a group can be checked at a time.
    m_imageGroupButtons->setExclusive(true);
    connect(m_imageGroupButtons, &QButtonGroup::idClicked, this, &SettingsTab::onAnyControlChanged);
    connect(m_imageGroupButtons, qOverload<QAbstractButton *, bool>(&QButtonGroup::buttonToggled), this,
            &SettingsTab::onImageGroupButtonToggled);
    m_imageGroupRows = 0;
    m_imageGroupHeight = 0;
    // Only captioned groups share column alignment; a captionless group keeps its own columns.
    if (caption)
        m_imageGrids.append(m_imageGroup.grid);
    return m_imageGroupButtons;
}

QButtonGroup *SettingsTab::beginImageGroup(const GridMetrics &metrics)
{
    return openImageGroup(nullptr, metrics);
}

QButtonGroup *SettingsTab::beginImageGroup(const QString &caption, const GridMetrics &metrics)
{
    return openImageGroup(&caption, metrics);
}

QList<ImageGroupButton *> SettingsTab::addImageRow(const QList<QPixmap> &pictures, const QList<int> &ids,
                                                   const QStringList &captions, bool plain)
{
    QList<ImageGroupButton *> result;
    const int count = pictures.size();
    // Returns an empty list, and does not advance the row, when no group is open, or when captions
    // or ids are non-empty but differ in count from the pictures. An empty row passes this check
    // and still counts as a row, with height 0.
    if (!m_imageGroupButtons || !m_imageGroup.grid || (!captions.isEmpty() && captions.size() != count) ||
        (!ids.isEmpty() && ids.size() != count))
        return result;
    QWidget *inner = m_imageGroup.grid->parentWidget();
    int rowHeight = 0;
    for (int i = 0; i < count; ++i) {
        auto *button = new ImageGroupButton(pictures.at(i), captions.isEmpty() ? QString() : captions.at(i),
                                            plain, inner);
        // Each call fills one grid row, one column per picture, so the row is as long as the list.
        m_imageGroup.grid->addWidget(button, m_imageGroupRows, i, Qt::AlignHCenter | Qt::AlignTop);
        // The group holds the control returned by button(), not the ImageGroupButton itself.
        // Missing ids pass -1, and the group assigns its own id.
        m_imageGroupButtons->addButton(button->button(), ids.isEmpty() ? -1 : ids.at(i));
        // The row is as tall as its tallest button's size hint.
        rowHeight = std::max(rowHeight, button->sizeHint().height());
        result.append(button);
    }
    m_imageGroupHeight += rowHeight;
    ++m_imageGroupRows;
    return result;
}

void SettingsTab::endImageGroup()
{
    if (!m_imageGroupButtons || !m_imageGroup.outer)
        return;
    // The height is the row heights plus the gaps between rows plus both end margins. For example,
    // rows of 100 and 90, spacing 6 and end margin 16 give 6 + 32 + 190 = 228.
    const int gaps = std::max(0, m_imageGroupRows - 1);
    m_imageGroup.outer->setFixedHeight(gaps * m_imageGroupMetrics.verticalSpacing +
                                       2 * m_imageGroupMetrics.endMargin + m_imageGroupHeight);
    placeGrid(m_imageGroup.outer);
    // All captioned image grids are re-aligned to the width of the widest picture button on the
    // tab.
    alignGridColumns(m_imageGrids, 1, 0);
    m_imageGroup = GridFrame();
    m_imageGroupButtons = nullptr;
    m_imageGroupRows = 0;
    m_imageGroupHeight = 0;
}

QButtonGroup *SettingsTab::addImageGroup(const QString *caption, const QList<QPixmap> &pictures,
                                         const QList<int> &ids, const QStringList &captions,
                                         QList<ImageGroupButton *> *buttons, const GridMetrics &metrics,
                                         bool plain)
{
    const int count = pictures.size();
    // With no pictures, or ids or captions that are neither empty nor as many as the pictures,
    // nothing is begun and null is returned.
    if (count == 0 || (!ids.isEmpty() && ids.size() != count) ||
        (!captions.isEmpty() && captions.size() != count))
        return nullptr;
    // The column count is read from the caller's metrics even when the group is captionless; every
    // other layout value then comes from captionlessImageGroupMetrics.
    const int columns = metrics.columns > 0 ? metrics.columns : count;
    const int rows = rowsFor(count, columns);
    QButtonGroup *group =
        caption ? beginImageGroup(*caption, metrics) : beginImageGroup(captionlessImageGroupMetrics());
    for (int row = 0; row < rows; ++row) {
        const int start = row * columns;
        // For example, 7 pictures in 3 columns give rows of 3, 3 and 1; min trims the last row.
        const int length = std::min(columns, count - start);
        const QList<ImageGroupButton *> made =
            addImageRow(pictures.mid(start, length), ids.isEmpty() ? QList<int>() : ids.mid(start, length),
                        captions.isEmpty() ? QStringList() : captions.mid(start, length), plain);
        // Buttons are appended to whatever the list already holds, in picture order.
        if (buttons)
            buttons->append(made);
    }
    endImageGroup();
    return group;
}

QButtonGroup *SettingsTab::addImageGroup(const QString *caption, const QList<QPixmap *> &pictures,
                                         const QList<int> &ids, const QStringList &captions,
                                         QList<ImageGroupButton *> *buttons, const GridMetrics &metrics,
                                         bool plain)
{
    // Pointer lists are converted with picturesOf, keeping null entries as null pictures.
    return addImageGroup(caption, picturesOf(pictures), ids, captions, buttons, metrics, plain);
}

QButtonGroup *SettingsTab::addImageGroup(const QList<QPixmap *> &pictures, const QList<int> &ids,
                                         const QStringList &captions, QList<ImageGroupButton *> *buttons,
                                         const GridMetrics &metrics)
{
    // Captionless groups built through this form are not plain, so their pictures can be faded.
    return addImageGroup(nullptr, picturesOf(pictures), ids, captions, buttons, metrics, false);
}

QButtonGroup *SettingsTab::addImageGroup(const QString &caption, const QList<QPixmap *> &pictures,
                                         const QList<int> &ids, const QStringList &captions,
                                         QList<ImageGroupButton *> *buttons, const GridMetrics &metrics)
{
    return addImageGroup(&caption, picturesOf(pictures), ids, captions, buttons, metrics, false);
}

QButtonGroup *SettingsTab::addImageGroup(const QList<QPixmap> &pictures, const QList<int> &ids,
                                         const QStringList &captions, QList<ImageGroupButton *> *buttons,
                                         const GridMetrics &metrics)
{
    return addImageGroup(nullptr, pictures, ids, captions, buttons, metrics, false);
}

QButtonGroup *SettingsTab::addImageGroup(const QString &caption, const QList<QPixmap> &pictures,
                                         const QList<int> &ids, const QStringList &captions,
                                         QList<ImageGroupButton *> *buttons, const GridMetrics &metrics)
{
    return addImageGroup(&caption, pictures, ids, captions, buttons, metrics, false);
}

QButtonGroup *SettingsTab::addPlainImageGroup(const QList<QPixmap *> &pictures, const QList<int> &ids,
                                              const QStringList &captions, QList<ImageGroupButton *> *buttons,
                                              const GridMetrics &metrics)
{
    // The plain forms are always captionless and pass plain as true.
    return addImageGroup(nullptr, picturesOf(pictures), ids, captions, buttons, metrics, true);
}

QButtonGroup *SettingsTab::addPlainImageGroup(const QList<QPixmap> &pictures, const QList<int> &ids,
                                              const QStringList &captions, QList<ImageGroupButton *> *buttons,
                                              const GridMetrics &metrics)
{
    return addImageGroup(nullptr, pictures, ids, captions, buttons, metrics, true);
}

// Toggles, including those made by setChecked from code, arrive here but never touch the status;
// only the group's idClicked connection does.
void SettingsTab::onImageGroupButtonToggled(QAbstractButton *, bool)
{
    // The buttons' captions already follow their own checked state.
}
