/*
 * Builds the add-by-address content as a stack of three pages inside the frame that the base class
 * lays out, and setState switches between them. Add and Return emit addDevice. A click on the busy
 * indicator returns to the input page and emits searchCancelled. Add stays enabled only while the
 * input page shows and the field's validator accepts its text; this is checked again on every edit
 * and on each return to the input page.
 */
#include "window/AddByIpAddressWidget.h"

#include "widgets/BusyButton.h"
#include "style/LookAndFeel.h"
#include "window/MainWindowDialogLineEdit.h"
#include "contract/ProductTexts.h"
#include "style/TightLayouts.h"

#include <QLabel>
#include <QStackedWidget>

AddByIpAddressWidget::AddByIpAddressWidget(QWidget *parent) : MainWindowDialogWidget(parent)
{
    // build() runs buildContents, so m_pages and m_edit exist before checkAddressValid reads them.
    // The default address then decides whether Add starts enabled.
    build(tr("Add"), tr("Cancel"));
    checkAddressValid();
}

void AddByIpAddressWidget::buildContents(QVBoxLayout *layout)
{
    m_pages = new QStackedWidget;
    // The stack keeps at least 390 × 33 whichever page is current.
    m_pages->setMinimumSize(390, 33);

    auto *input = new QWidget;
    auto *inputRow = new TightHBoxLayout;
    QLabel *caption = makeLabel(3, paletteGrey71, nullptr);
    caption->setText(tr("IP address:"));
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setFixedSize(126, 33);
    inputRow->addWidget(caption);
    inputRow->addSpacing(20);
    m_edit = new MainWindowDialogLineEdit;
    m_edit->setValidatorType(MainWindowDialogLineEdit::IpAddress);
    m_edit->setText(tr("127.0.0.1"));
    inputRow->addWidget(m_edit);
    inputRow->addSpacing(30);
    input->setLayout(inputRow);
    // addWidget numbers the pages in order: input 0, looking 1, not found 2. setState and
    // checkAddressValid rely on these indexes.
    m_pages->addWidget(input);

    auto *looking = new QWidget;
    // The message rows are centred; a message wider than the page (a larger
    // font) widens the dialog and keeps this margin from its sides.
    const int sideMargin = 24;
    auto *lookingRow = new TightHBoxLayout;
    lookingRow->addSpacing(sideMargin);
    lookingRow->addStretch();
    m_busy = new BusyButton;
    lookingRow->addWidget(m_busy);
    lookingRow->addSpacing(10);
    m_looking = makeLabel(3, paletteGrey26, nullptr);
    m_looking->setAlignment(Qt::AlignCenter);
    m_looking->setFixedHeight(33);
    lookingRow->addWidget(m_looking);
    lookingRow->addStretch();
    lookingRow->addSpacing(sideMargin);
    looking->setLayout(lookingRow);
    m_pages->addWidget(looking);

    auto *notFound = new QWidget;
    auto *notFoundRow = new TightHBoxLayout;
    notFoundRow->addSpacing(sideMargin);
    notFoundRow->addStretch();
    m_notFound = makeLabel(3, paletteGrey26, nullptr);
    m_notFound->setAlignment(Qt::AlignCenter);
    m_notFound->setFixedHeight(33);
    notFoundRow->addWidget(m_notFound);
    notFoundRow->addStretch();
    notFoundRow->addSpacing(sideMargin);
    notFound->setLayout(notFoundRow);
    m_pages->addWidget(notFound);

    connect(m_edit, &QLineEdit::textChanged, this, &AddByIpAddressWidget::checkAddressValid);
    // QLineEdit emits returnPressed only when its validator accepts the text, so Return starts a
    // search only for a whole address, as Add does.
    connect(m_edit, &QLineEdit::returnPressed, this, &AddByIpAddressWidget::addDevice);
    connect(m_busy, &QAbstractButton::clicked, this, &AddByIpAddressWidget::onBusyClicked);

    layout->addWidget(m_pages);
}

QString AddByIpAddressWidget::address() const
{
    return m_edit->text();
}

void AddByIpAddressWidget::setState(int state)
{
    switch (state) {
    case Input:
        m_busy->setAnimating(false);
        m_pages->setCurrentIndex(0);
        checkAddressValid();
        break;
    case Looking:
        // The message is filled in on each search, so it names the address as typed at that
        // moment.
        m_looking->setText(lookingForDeviceText().arg(address()));
        m_busy->setAnimating(true);
        m_pages->setCurrentIndex(1);
        // Add is disabled while looking; checkAddressValid would also refuse it off page 0.
        setAddEnabled(false);
        break;
    case NotFound:
        m_busy->setAnimating(false);
        m_notFound->setText(noDeviceFoundAtText().arg(address()));
        m_pages->setCurrentIndex(2);
        setAddEnabled(false);
        break;
    case Found:
        m_busy->setAnimating(false);
        // Found emits closePressed, as Close does, so the host closes the dialog; the page is left
        // as it is.
        emit closePressed();
        break;
    default:
        break;
    }
}

void AddByIpAddressWidget::busyWaitCancelled()
{
    // Input stops the animation, shows page 0 and enables Add again according to the field.
    setState(Input);
}

void AddByIpAddressWidget::checkAddressValid()
{
    // Only the input page may enable Add.
    setAddEnabled(m_pages->currentIndex() == 0 && m_edit->hasAcceptableInput());
}

void AddByIpAddressWidget::onAddPressed()
{
    // Add emits addDevice instead of the base's closePressed, so the dialog stays open while the
    // controller searches.
    emit addDevice();
}

void AddByIpAddressWidget::onBusyClicked()
{
    // Page 0 is shown first, then searchCancelled lets the controller discard its query.
    busyWaitCancelled();
    emit searchCancelled();
}
