#pragma once

// Helpers for widget tests (run by GuiTestMain inside a QApplication).

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Shows the widget as the active window, as a user's click would leave it, so
// that focus and wheel events reach its controls.
inline void showActive(QWidget &widget)
{
    widget.show();
    QApplication::setActiveWindow(&widget);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
}
