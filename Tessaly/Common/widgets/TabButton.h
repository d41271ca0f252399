#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A tab title of the tabbed pages: checkable, underlined in the accent colour
// while checked, with an alert mark when the tab holds invalid input.
class TabButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TabButton(const QString &title);

    virtual void setAlert(bool alert);
    bool alert() const { return m_alert; }
    QString title() const { return m_title; }
    QRect textRect() const { return m_textRect; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QRect m_textRect;
    QPixmap m_alertImage;
    bool m_alert = false;
};
