#include "widgets/TessalyDialog.h"

#include "widgets/CardSeparator.h"
#include "style/LookAndFeel.h"
#include "style/TightLayouts.h"

#include <QEvent>
#include <QLabel>

TessalyDialog::TessalyDialog(QWidget *window) : QFrame(window), m_window(window), m_panel(new QFrame(this))
{
    setObjectName(QStringLiteral("tessalyDialogBackground"));
    // Chosen by class, not by name: dialogs rename themselves (the gallery
    // probe finds them by name), and a name selector then left the window
    // undimmed behind them.
    setStyleSheet(QStringLiteral("TessalyDialog { background: %1; }").arg(rgbaColourName(paletteGrey23, 150)));
    m_panel->setObjectName(QStringLiteral("tessalyDialogFrame"));
    m_panel->setStyleSheet(QStringLiteral("QFrame#tessalyDialogFrame { border: none; border-radius: %1; "
                                          "background-color: %2; }")
                               .arg(10)
                               .arg(QStringLiteral("white")));
    if (window)
        window->installEventFilter(this);
    followPartsOf(m_panel);
}

namespace {

// The darkened window shows above and below a panel at least this much.
constexpr int panelMargin = 20;

} // namespace

int TessalyDialog::panelRoom() const
{
    return m_window ? m_window->height() - 2 * panelMargin : QWIDGETSIZE_MAX;
}

void TessalyDialog::followPartsOf(QWidget *container)
{
    if (!container || m_followed.contains(container))
        return;
    m_followed.append(container);
    container->installEventFilter(this);
}

void TessalyDialog::relayout()
{
    fitToWindow();
}

void TessalyDialog::fitToWindow()
{
    m_panel->adjustSize();
    if (!m_window)
        return;
    const int w = m_window->width();
    const int h = m_window->height();
    setFixedSize(w, h);
    m_panel->move((w - m_panel->width()) / 2, (h - m_panel->height()) / 2);
}

bool TessalyDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Qt posts a layout request to the parent of a part that asks for
    // another size (a label given another text) while the parent is
    // visible; a part placed by relayout has no layout to take it.
    if ((watched == m_window && event->type() == QEvent::Resize) ||
        (event->type() == QEvent::LayoutRequest && m_followed.contains(watched)))
        relayout();
    return QFrame::eventFilter(watched, event);
}

bool TessalyDialog::event(QEvent *event)
{
    // The panel itself asks for another size (the content of its layout
    // changed).
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QFrame::event(event);
}

void TessalyDialog::showEvent(QShowEvent *event)
{
    // Texts set while the dialog was hidden ask nothing of it.
    relayout();
    QFrame::showEvent(event);
}

MainWindowDialog::MainWindowDialog(const QString &title, QWidget *content, QWidget *window)
    : TessalyDialog(window), m_content(content)
{
    panel()->setMinimumSize(390, 120);
    auto *layout = new QVBoxLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    QLabel *titleLabel = makeLabel(1, paletteGrey71, nullptr);
    titleLabel->setText(title);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFixedHeight(40);
    titleLabel->setStyleSheet(
        QStringLiteral("QFrame { background: %1; border: none; border-top-right-radius: "
                       "%2; border-top-left-radius: %2; }")
            .arg(panelColourName())
            .arg(10));
    layout->addWidget(titleLabel);
    layout->addWidget(new CardSeparatorDark(paletteGrey208));
    if (content) {
        layout->addWidget(content);
        content->show();
    }
    layout->addStretch();
    layout->addSpacing(10);
    panel()->setLayout(layout);

    fitToWindow();
    show();
    raise();
}
