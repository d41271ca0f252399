#pragma once

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class CardPopupMenu;
class CardPushButton;
class CardScrollArea;
class CardSection;
class FlatImageButton;
class ImageGroupButton;
class QAbstractButton;
class QButtonGroup;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class SettingsCheckBox;
class SettingsComboBox;
class SettingsLabel;
class SettingsLineEdit;
class SettingsRadioButton;
class SettingsSlider;
class SettingsSliderValue;
class SettingsSliderWithEditableValue;
class SliderLink;

// An empty widget of a fixed height that the builder places between rows.
class SettingsTabSpacer : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsTabSpacer(int height, QWidget *parent = nullptr);
};

// A caption row's coloured label and the button beside it.
struct LabelButtonRow
{
    QLabel *label = nullptr;
    CardPushButton *button = nullptr;

    // Active: the label in the accent colour and the semibold font, the
    // button shown; inactive: grey, regular, the button hidden.
    void setActive(bool active, const QString &text);
};

struct SliderRow
{
    SettingsSlider *slider = nullptr;
    SettingsSliderValue *value = nullptr;
};

struct CheckBoxPair
{
    SettingsCheckBox *first = nullptr;
    SettingsCheckBox *second = nullptr;
};

// The layout of a grid of a settings tab.
struct GridMetrics
{
    int horizontalSpacing = 0;
    int verticalSpacing = 0;
    int alignment = 0;  // a Qt::Alignment value
    int columns = 0;    // items per row (image groups); 0 or less: all in one row
    int sideMargin = 0; // left and right contents margin of the grid
    int endMargin = 0;  // top and bottom contents margin of the grid
    int captionTop = 0; // top contents margin of the grid's caption
};

// The base of every tab page of a settings page: a scrollable column of
// rows, each with a caption on the left and controls on the right, grouped
// under section headings, with grids of check boxes, radio buttons and
// pictures. A family's tab builds itself in its constructor by calling the
// builder operations in display order (a grid is begun, filled and ended
// before the next row) and finishLayout last.
//
// The tab keeps a change status that the tabbed pages gather into the state
// of the page's Save button: 0 unchanged, 1 changed by the user, 2 a tracked
// line edit holds unacceptable input. Only user signals of the controls move
// it; values set from code (a device refresh) do not.
class SettingsTab : public QWidget
{
    Q_OBJECT

public:
    enum Status { Unchanged = 0, Changed = 1, Invalid = 2 };

    explicit SettingsTab(QWidget *parent = nullptr);
    ~SettingsTab() override;

    int status() const { return m_status; }
    // Stores the status and emits settingsStatusChanged when it differs.
    void setStatus(int status);

    // While on, rows are packed together without spacers.
    void setCompactRows(bool compact);
    // A group of rows packed together: while a group is open no spacer is
    // put before a row. The rows after the group are spaced again.
    void beginGroup() { setCompactRows(true); }
    void endGroup() { setCompactRows(false); }

    CardSection *addSection(const QString &title);
    // An empty caption row that the family fills itself.
    QWidget *addRow(const QString &caption, int height);
    QWidget *addSpacer(int height);
    // A row that the family built itself, with the spacing rule.
    void addWidgetRow(QWidget *row);
    void addCustomRow(QWidget *row) { addWidgetRow(row); }
    // A row of word-wrapped text, with pictures above it when there are any:
    // centred under the pictures across the tab, or indented to the controls'
    // column and left aligned. A note or warning to the user.
    QLabel *addTextRow(const QString &text, const QList<QPixmap> &pictures, bool indented);
    QLabel *addWarningRow(const QString &text, const QList<QPixmap> &pictures, bool indented)
    {
        return addTextRow(text, pictures, indented);
    }
    // Enable or show the whole row that holds the control (caption included).
    // Hiding a row also hides the spacers and dark separator lines up to the
    // next row (or, before a section heading or the end, back to the row
    // before), so no double gap or stray line is left; showing it brings back
    // exactly what hiding took away.
    void setRowEnabled(QWidget *control, bool enabled);
    void setRowVisible(QWidget *control, bool visible);
    // A picture button at the right end of a row (or a section heading).
    FlatImageButton *addImageButton(QWidget *row, const QString &picturePath);
    // A line edit made by the family whose validity counts for the status.
    void trackLineEdit(QLineEdit *lineEdit);
    void finishLayout();

    // Places the radio button that addGridRadioButton adds next.
    void setRadioGridCell(int row, int column);
    QButtonGroup *addRadioGrid(const QString &caption, const QList<SettingsRadioButton **> &places,
                               const QStringList &texts, const QList<int> &ids, int columns);

    // Where a bookmark menu (if a family gives one) pops up, and the rows
    // its entries scroll to.
    void setBookmarks(QWidget *anchor, CardPopupMenu *menu, const QList<QWidget *> &targets);

    QWidget *contentWidget() const { return m_content; }
    QVBoxLayout *contentLayout() const { return m_contentLayout; }
    CardScrollArea *scrollArea() const { return m_scrollArea; }
    const QList<CardSection *> &sections() const { return m_sections; }

    // Builder operations, virtual so that a family's tab base can wrap them.
    virtual SettingsLabel *addLabel(const QString &caption, const QString &text);
    virtual SettingsLineEdit *addLineEdit(const QString &caption, int validatorKind);
    virtual QButtonGroup *beginRadioList(const QString &caption);
    virtual SettingsRadioButton *addRadioButton(const QString &text, int id);
    virtual CardPushButton *addPushButton(const QString &caption, const QString &text);
    virtual SettingsCheckBox *addCheckBox(const QString &caption, const QString &text);
    virtual SettingsComboBox *addComboBox(const QString &caption, int width);
    virtual SettingsSlider *addSlider(const QString &caption, const QString &valueFormat);
    virtual SliderRow addSlider(const QString &caption);
    virtual SettingsSliderWithEditableValue *addEditableSlider(const QString &caption, double minimum,
                                                               double maximum, int decimals,
                                                               const QString &unit, bool defaultButtonVisible,
                                                               double defaultValue);
    virtual SliderLink *linkSliders(SettingsSliderWithEditableValue *a, SettingsSliderWithEditableValue *b,
                                    int mode);
    virtual LabelButtonRow addLabelButtonRow(const QString &caption, const QString &text,
                                             const QString &buttonText, bool active);
    virtual void addCheckBoxGrid(const QString &caption, const QList<SettingsCheckBox **> &places,
                                 const QStringList &texts);
    // Image groups. The full form takes an optional caption; without one the
    // group uses the captionless layout and the metrics decide only the
    // columns. No pictures, or ids or captions that are neither empty nor as
    // many as the pictures: nothing is built and the result is null.
    virtual QButtonGroup *addImageGroup(const QString *caption, const QList<QPixmap *> &pictures,
                                        const QList<int> &ids, const QStringList &captions,
                                        QList<ImageGroupButton *> *buttons, const GridMetrics &metrics,
                                        bool plain);
    virtual QButtonGroup *addImageGroup(const QString *caption, const QList<QPixmap> &pictures,
                                        const QList<int> &ids, const QStringList &captions,
                                        QList<ImageGroupButton *> *buttons, const GridMetrics &metrics,
                                        bool plain);
    virtual QButtonGroup *addImageGroup(const QList<QPixmap *> &pictures, const QList<int> &ids,
                                        const QStringList &captions, QList<ImageGroupButton *> *buttons,
                                        const GridMetrics &metrics);
    virtual QButtonGroup *addImageGroup(const QString &caption, const QList<QPixmap *> &pictures,
                                        const QList<int> &ids, const QStringList &captions,
                                        QList<ImageGroupButton *> *buttons, const GridMetrics &metrics);
    virtual QButtonGroup *addImageGroup(const QList<QPixmap> &pictures, const QList<int> &ids,
                                        const QStringList &captions, QList<ImageGroupButton *> *buttons,
                                        const GridMetrics &metrics);
    virtual QButtonGroup *addImageGroup(const QString &caption, const QList<QPixmap> &pictures,
                                        const QList<int> &ids, const QStringList &captions,
                                        QList<ImageGroupButton *> *buttons, const GridMetrics &metrics);
    // Captionless image groups whose pictures are never faded.
    virtual QButtonGroup *addPlainImageGroup(const QList<QPixmap *> &pictures, const QList<int> &ids,
                                             const QStringList &captions, QList<ImageGroupButton *> *buttons,
                                             const GridMetrics &metrics);
    virtual QButtonGroup *addPlainImageGroup(const QList<QPixmap> &pictures, const QList<int> &ids,
                                             const QStringList &captions, QList<ImageGroupButton *> *buttons,
                                             const GridMetrics &metrics);

    // Called when the tab becomes the shown tab and when it is left.
    virtual void onPageShown();
    virtual void onPageHidden();

public slots:
    // A control was changed by the user: an unchanged tab becomes changed.
    virtual void onAnyControlChanged();

public:
    virtual SliderRow addSliderRow(const QString &caption);
    virtual QButtonGroup *beginImageGroup(const GridMetrics &metrics);
    virtual QButtonGroup *beginImageGroup(const QString &caption, const GridMetrics &metrics);
    virtual QList<ImageGroupButton *> addImageRow(const QList<QPixmap> &pictures, const QList<int> &ids,
                                                  const QStringList &captions, bool plain);
    virtual void endImageGroup();
    virtual QFrame *beginCheckBoxGrid(const QString &caption);
    virtual CheckBoxPair addCheckBoxPair(const QString &first, const QString &second);
    virtual void endCheckBoxGrid();
    virtual SettingsRadioButton *addGridRadioButton(const QString &text, int id);
    virtual QFrame *beginRadioGrid(const QString &caption);
    virtual void endRadioGrid();

    // The metrics of each grid kind.
    static GridMetrics checkBoxGridMetrics();
    static GridMetrics radioGridMetrics();
    static GridMetrics captionlessImageGroupMetrics();

signals:
    void settingsStatusChanged();

public slots:
    void onRaiseBookmarkMenu();
    void onBookmarkSelected(int index);
    void onLineEditChanged();
    void onImageGroupButtonToggled(QAbstractButton *button, bool checked);

protected:
    void appendRow(QWidget *row);
    void revalidate();
    QWidget *rowContaining(QWidget *control) const;

    struct GridFrame
    {
        QFrame *outer = nullptr;
        QGridLayout *grid = nullptr;
    };
    GridFrame makeGridFrame(const QString *caption, const GridMetrics &metrics);
    void alignGridColumns(const QList<QGridLayout *> &grids, int mode, int width);

private:
    enum LastPlaced { PlacedNone, PlacedSection, PlacedRow };

    void applySpacingRule();
    QWidget *makeCaptionRow(const QString &caption, int height);
    void placeGrid(QFrame *outer);
    void discardOpenGrid(GridFrame &frame);
    QButtonGroup *openImageGroup(const QString *caption, const GridMetrics &metrics);

    CardScrollArea *m_scrollArea;
    QWidget *m_content;
    QVBoxLayout *m_contentLayout;
    LastPlaced m_lastPlaced = PlacedNone;
    bool m_compactRows = false;
    CardSection *m_currentSection = nullptr;
    QList<CardSection *> m_sections;

    QWidget *m_radioListRow = nullptr;
    QButtonGroup *m_radioListGroup = nullptr;
    int m_radioListY = 0;

    QButtonGroup *m_radioGridGroup = nullptr;
    GridFrame m_radioGrid;
    int m_radioGridRow = 0;
    int m_radioGridColumn = 0;

    GridFrame m_checkBoxGrid;
    int m_checkBoxGridRow = 0;

    GridFrame m_imageGroup;
    QButtonGroup *m_imageGroupButtons = nullptr;
    int m_imageGroupRows = 0;
    int m_imageGroupHeight = 0;
    GridMetrics m_imageGroupMetrics;

    QList<QGridLayout *> m_smallControlGrids;
    QList<QGridLayout *> m_imageGrids;

    QList<QPointer<QLineEdit>> m_trackedLineEdits;
    QHash<QWidget *, QList<QPointer<QWidget>>> m_hiddenWithRow;

    QPointer<QWidget> m_bookmarkAnchor;
    QPointer<CardPopupMenu> m_bookmarkMenu;
    QList<QPointer<QWidget>> m_bookmarkTargets;

    int m_status = Unchanged;
};
