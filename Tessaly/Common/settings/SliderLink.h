#pragma once

#include <QFrame>
#include <QPixmap>
#include <QPointer>

class FlatImageButton;
class SettingsSliderWithEditableValue;

// One half of the bracket drawn between two linked sliders' value fields:
// kind 0 is the top bar, kind 1 the bottom bar.
class LinkBar : public QWidget
{
public:
    enum Kind { Top = 0, Bottom = 1 };

    explicit LinkBar(int kind);

    int kind() const { return m_kind; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_kind;
};

// A chain button between two bars that switches a link on and off.
class SliderLinkBase : public QFrame
{
    Q_OBJECT

public:
    explicit SliderLinkBase(QWidget *parent = nullptr);

    bool isLinked() const { return m_linked; }
    // A change from code looks to everybody like a click.
    void setLinked(bool linked);

    // Sizes the bars so that the button stands between two rows that far
    // apart (in pixels).
    void resizeBars(int distance);

    FlatImageButton *chainButton() const { return m_button; }
    LinkBar *topBar() const { return m_topBar; }
    LinkBar *bottomBar() const { return m_bottomBar; }

signals:
    void onSliderLinkClicked(bool linked);

public slots:
    virtual void onLinkButtonClicked(bool linked);

protected:
    QPixmap m_linkPicture;
    QPixmap m_unlinkPicture;
    QPixmap m_linkDisabledPicture;
    QPixmap m_unlinkDisabledPicture;
    FlatImageButton *m_button;
    LinkBar *m_topBar;
    LinkBar *m_bottomBar;
    bool m_linked = false;
};

// Couples two sliders with editable value that stand one above the other.
// While linked, moving one moves the other:
//   mode 0: the other takes the same value;
//   mode 1: the other moves by the same amount, and both stop together at
//           the first bound reached;
//   mode 2: the other moves by the same fraction of its own range around the
//           values both had when the link was switched on, and both stop
//           together at the first bound reached.
// The link places itself beside the value fields and follows the sliders'
// visibility.
class SliderLink : public SliderLinkBase
{
    Q_OBJECT

public:
    enum Mode { EqualValues = 0, EqualSteps = 1, Proportional = 2 };

    SliderLink(SettingsSliderWithEditableValue *a, SettingsSliderWithEditableValue *b, int mode,
               QWidget *parent = nullptr);

    void reposition();
    void follow(SettingsSliderWithEditableValue *target, SettingsSliderWithEditableValue *source,
                double targetAnchor, double sourceAnchor, double sourceValue);

    int mode() const { return m_mode; }
    double anchorA() const { return m_anchorA; }
    double anchorB() const { return m_anchorB; }

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    virtual void onSliderAValueChanged(double value);
    virtual void onSliderBValueChanged(double value);
    virtual void onSliderLinkChanged(bool linked);

private:
    bool bothShown() const;

    SettingsSliderWithEditableValue *m_a;
    SettingsSliderWithEditableValue *m_b;
    // The sliders and their rows may go before the link (a tab is taken
    // apart child by child, and a widget being destroyed still sends
    // events), so the watching side only knows them as plain widgets that
    // may have gone.
    QPointer<QWidget> m_aWidget;
    QPointer<QWidget> m_bWidget;
    QPointer<QWidget> m_aRow;
    QPointer<QWidget> m_bRow;
    double m_anchorA = 0.0;
    double m_anchorB = 0.0;
    int m_mode;
};
