#pragma once

#include <QList>
#include <QWidget>

// The heading of a group of rows in a settings tab (47 pixels high), and the
// list of the rows that belong to it, in the order they were added.
class CardSection : public QWidget
{
    Q_OBJECT

public:
    explicit CardSection(const QString &title, QWidget *parent = nullptr);

    void appendWidget(QWidget *widget);
    const QList<QWidget *> &widgets() const { return m_widgets; }

private:
    QList<QWidget *> m_widgets;
};
