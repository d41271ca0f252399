#pragma once

#include <QDialog>
#include <QPixmap>

// The About box: a frameless 285 × 288 box with the product's picture, title,
// version and legal notice. A click anywhere in it, or its losing the focus,
// closes it.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit AboutBox(QWidget *parent = nullptr);

    void setIcon(const QPixmap &icon);
    void setTitle(const QString &title);
    void setVersion(const QString &version);
    void setYear(const QString &year);

    QPixmap icon() const { return m_icon; }
    QString title() const { return m_title; }
    QString version() const { return m_version; }
    QString year() const { return m_year; }

    // The legal notice with the year filled in (two lines).
    QString legalNotice() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPixmap m_icon;
    QString m_title;
    QString m_version;
    QString m_year;
};
