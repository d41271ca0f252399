#pragma once

class QButtonGroup;
class QComboBox;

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
    // data is no int >= 0.
    bool currentValue(int &value) const;

    // Makes the first item with the value current with the box's signals
    // blocked, so a value set from code does not count as a user change.
    // False, changing nothing, without a box or without such an item.
    bool setCurrentValue(int value);

private:
    QComboBox *m_box = nullptr;
};
