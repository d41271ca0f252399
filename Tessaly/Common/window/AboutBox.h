#pragma once

#include <QDialog>
#include <QFont>
#include <QList>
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

    // A text the box paints, centred in its band across the whole width.
    struct Text
    {
        QString text;
        QFont font;
        QRect band;
    };
    // The title (when there is one), the version line and the notice, top
    // to bottom. Each band is the box's own place for its text, made taller
    // around its middle where the font's line needs more.
    QList<Text> texts() const;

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
