#pragma once

// Helpers for widget tests (run by GuiTestMain inside a QApplication).

#include <QApplication>
#include <QHash>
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

// Counts, while it lives, the times each widget is styled (QEvent::StyleChange).
// A widget is styled when it is made under a parent and again when it sets its
// own style sheet; each move to another parent styles it, and everything in
// it, once more.
class StyleChanges : public QObject
{
public:
    StyleChanges() { qApp->installEventFilter(this); }
    ~StyleChanges() override { qApp->removeEventFilter(this); }

    // The most times one widget inside `root` (itself included) was styled.
    int mostWithin(const QWidget *root) const
    {
        int most = m_counts.value(root);
        for (const QWidget *widget : root->findChildren<QWidget *>())
            most = std::max(most, m_counts.value(widget));
        return most;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange && watched->isWidgetType()) {
            // A widget deleted meanwhile leaves its count, so that a new one
            // made at its address starts from nothing.
            if (!m_counts.contains(watched))
                connect(watched, &QObject::destroyed, this, [this, watched] { m_counts.remove(watched); });
            ++m_counts[watched];
        }
        return false;
    }

private:
    QHash<const QObject *, int> m_counts;
};
