#pragma once

#include <QPoint>

// The few positions and spacings of the settings-tab builder in which the
// deliverables differ. Each deliverable compiles in its own copy of the
// framework, so a plug-in that wants other values sets them once when it is
// initialised, before it builds any tab.
struct SettingsTabStyle
{
    QPoint labelPosition{205, 7};      // the label of a label row
    QPoint pushButtonPosition{205, 3}; // the button of a push-button row
    QPoint comboBoxPosition{205, 2};   // the combo box of a combo-box row
    int radioGridCaptionTop = 4;       // top margin of a radio grid's caption
    int imageCaptionSpacing = 19;      // between an image button's picture and caption

    // The values of the mini and video-over-IP plug-ins.
    static SettingsTabStyle compactFamilies()
    {
        SettingsTabStyle style;
        style.labelPosition = QPoint(214, 7);
        style.pushButtonPosition = QPoint(205, 5);
        style.comboBoxPosition = QPoint(205, 3);
        style.radioGridCaptionTop = 3;
        style.imageCaptionSpacing = 8;
        return style;
    }
};

const SettingsTabStyle &settingsTabStyle();
void setSettingsTabStyle(const SettingsTabStyle &style);
