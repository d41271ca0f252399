#pragma once

#include "widgets/CardSection.h"
#include "widgets/CardSeparator.h"
#include "settings/SettingsTab.h"

#include <QLayout>
#include <QStringList>

// The content of a tab as a list of item kinds, top to bottom: "row",
// "spacer N", "section", "separator", "grid" (a frame of a grid) or
// "stretch".
inline QStringList tabItemKinds(const SettingsTab &tab)
{
    QStringList kinds;
    QLayout *layout = tab.contentLayout();
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        QWidget *widget = item->widget();
        if (!widget)
            kinds << QStringLiteral("stretch");
        else if (auto *spacer = qobject_cast<SettingsTabSpacer *>(widget))
            kinds << QStringLiteral("spacer %1").arg(spacer->minimumHeight());
        else if (qobject_cast<CardSection *>(widget))
            kinds << QStringLiteral("section");
        else if (qobject_cast<CardSeparatorDarkMiddle *>(widget))
            kinds << QStringLiteral("separator");
        else if (widget->inherits("QFrame"))
            kinds << QStringLiteral("grid");
        else
            kinds << QStringLiteral("row");
    }
    return kinds;
}
