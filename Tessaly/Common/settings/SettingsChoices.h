#pragma once

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QComboBox;
class SettingsRadioButton;
class SettingsTab;

// A handle on the button group of a radio grid or image group, which a family
// tab keeps after building itself to read, set and enable the choice.
class ChoiceGroup
{
public:
    ChoiceGroup() = default;
    ChoiceGroup(QButtonGroup *group) : m_group(group) {}
    ChoiceGroup &operator=(QButtonGroup *group)
    {
        m_group = group;
        return *this;
    }

    QButtonGroup *group() const { return m_group; }
    bool isValid() const { return m_group != nullptr; }

    // id becomes the id of the checked button (-1 without a group or
    // without a checked button); true when a button with an id >= 0 is
    // checked.
    bool checkedId(int &id) const;

    // Checks the button with the id. This is a value set from code (a device
    // refresh), so no click reaches the tab and its status stays as it is.
    void setChecked(int id);

    void setEnabled(bool enabled);

private:
    QButtonGroup *m_group = nullptr;
};

// The counterpart of ChoiceGroup for a combo box whose items carry int values
// as their user data.
class ComboChoice
{
public:
    ComboChoice() = default;
    ComboChoice(QComboBox *box) : m_box(box) {}
    ComboChoice &operator=(QComboBox *box)
    {
        m_box = box;
        return *this;
    }

    QComboBox *comboBox() const { return m_box; }
    bool isValid() const { return m_box != nullptr; }

    // value becomes the current item's int value; false, with value -1, when
    // there is no combo box, no current item (an empty box) or the item's
    // data is no int. A negative value is no choice either: false.
    bool currentValue(int &value) const;

    // Makes the first item with the value current with the box's signals
    // blocked, so a value set from code does not count as a user change.
    // False, changing nothing, without a box or without such an item.
    bool setCurrentValue(int value);
    bool selectValue(int value) { return setCurrentValue(value); }

private:
    QComboBox *m_box = nullptr;
};

// The name the compact families' tabs use for it.
using ChoiceCombo = ComboChoice;

// The items of a combo box (text and int value), for a tab to build from.
class ComboChoiceList
{
public:
    void add(const QString &text, int value);

    // A combo-box row through the tab's (possibly wrapped) addComboBox, with
    // one item per entry in order, each carrying its value as user data.
    QComboBox *addToTab(SettingsTab *tab, const QString &caption, int width) const;

    int size() const { return int(m_entries.size()); }

private:
    struct Entry
    {
        QString text;
        int value;
    };
    std::vector<Entry> m_entries;
};

// The pictures of an image group with their ids and the captions below them.
class ImageChoiceList
{
public:
    void add(const QPixmap &picture, int id, const QString &caption);

    // An exclusive image group under the caption, all pictures in one row.
    QButtonGroup *addToTab(SettingsTab *tab, const QString &caption) const;

private:
    QList<QPixmap> m_pictures;
    QList<int> m_ids;
    QStringList m_captions;
};

// The entries of a radio grid (text and id) and the number of columns. Each
// entry holds the button made for it once the grid is on a tab.
class RadioChoiceList
{
public:
    void add(const QString &text, int id);
    void setColumns(int columns) { m_columns = columns; }
    int columns() const { return m_columns; }

    QButtonGroup *addToTab(SettingsTab *tab, const QString &caption);
    QButtonGroup *addToTab(SettingsTab *tab, const QString &caption, int columns);

    int size() const { return int(m_entries.size()); }
    // The button of an entry (null before addToTab or out of range).
    SettingsRadioButton *button(int index) const;

private:
    struct Entry
    {
        QString text;
        int id;
        SettingsRadioButton *button = nullptr;
    };
    std::vector<Entry> m_entries;
    int m_columns = 1;
};
