/*
 * Fills a per-state table of heading and message texts for the mini converters and maps each
 * dialog state onto those texts and a button set. setState looks up both texts of the state, picks
 * one of four message layouts, then shows the choice buttons, the progress bar, the busy indicator
 * or a single Close or Done button. A detail set before setState feeds the package-missing and
 * failed layouts, so the order setDetail, then setState, matters.
 */
#include "FirmwareUpdateDialog.h"

#include <QLabel>

// Failed gets no heading, so setState shows its message alone or over the detail; PackageMissing
// gets no message, since its detail takes that place.
FirmwareUpdateDialog::Texts FirmwareUpdateDialog::miniTexts()
{
    Texts t;
    t.heading[OptionalUpdate] = tr("Your Vorlant Mini Converter can have a software update.");
    t.message[OptionalUpdate] = tr("You can update this Vorlant Mini Converter to use the latest software version.\n"
                                   "You will still be able to use the Vorlant Mini Converter if you do not update.");
    t.heading[RequiredUpdate] = tr("Your Vorlant Mini Converter needs a software update.");
    t.message[RequiredUpdate] = tr("Updating to the latest software makes sure you have\n"
                                   "the latest features and only takes a minute.");
    t.heading[Updating] = tr("Updating your Vorlant Mini Converter...");
    t.message[Updating] = tr("Do not unplug this Vorlant Mini Converter\nwhile the update is in progress.");
    t.heading[Complete] = tr("Software update is complete");
    t.message[Complete] = tr("Your Vorlant Mini Converter has been updated to the latest\n"
                             "software and is ready to use.");
    t.message[Failed] = tr("Updating the Vorlant Mini Converter software failed.");
    t.heading[Restarting] = tr("Software update is complete");
    t.message[Restarting] = tr("Your Vorlant Mini Converter has been updated to the latest\n"
                               "software and is restarting.");
    t.heading[UpToDate] = tr("Your Vorlant Mini Converter is up to date.");
    t.message[UpToDate] = tr("It already runs the latest software.");
    t.heading[RestartTimedOut] = tr("Software update is complete");
    t.message[RestartTimedOut] = tr("Your Vorlant Mini Converter did not report ready after restarting.\n"
                                    "Unplug it and plug it in again.");
    t.heading[RestartDisconnected] = tr("Software update is complete");
    t.message[RestartDisconnected] = tr("Your Vorlant Mini Converter was disconnected while it restarted.");
    t.heading[PackageMissing] = tr("The Vorlant Mini Converter software is missing.");
    return t;
}

FirmwareUpdateDialog::FirmwareUpdateDialog(QWidget *parent) : FirmwareUpdateDialog(parent, miniTexts()) {}

FirmwareUpdateDialog::FirmwareUpdateDialog(QWidget *parent, const Texts &texts)
    : CommonDialog(parent, Layout::Fixed), m_texts(texts)
{
    setObjectName(QStringLiteral("firmwareUpdateDialog"));
    // Reasons may carry file names: never read as markup.
    for (QLabel *label : {headingLabel(), textLabel(), messageLabel()})
        label->setTextFormat(Qt::PlainText);
}

void FirmwareUpdateDialog::setState(int state)
{
    // States out of range, for example -1 or StateCount (10), are ignored: the previous state and
    // its texts stay shown.
    if (state < OptionalUpdate || state >= StateCount)
        return;
    m_state = state;
    const QString &heading = m_texts.heading[state];
    const QString &message = m_texts.message[state];
    // PackageMissing shows its heading over the detail; Failed with a detail puts the detail under
    // its message; otherwise an empty heading, as Failed without a detail has, gives the one-text
    // message.
    if (state == PackageMissing)
        setMessage(heading, m_detail);
    else if (state == Failed && !m_detail.isEmpty())
        setMessage(message, m_detail);
    else if (heading.isEmpty())
        setMessage(message);
    else
        setMessage(heading, message);
    switch (state) {
    case OptionalUpdate:
    case RequiredUpdate:
        showChoiceButtons(tr("Cancel"), tr("Update"));
        break;
    case Updating:
        // The bar starts at 0 even when an earlier run left it at another percentage.
        setProgress(0);
        showProgress();
        break;
    case Restarting:
        showBusy();
        break;
    case RestartTimedOut:
    case RestartDisconnected:
    case PackageMissing:
        showCloseButton(tr("Close"));
        break;
    // Complete, Failed and UpToDate end with Done.
    default:
        showCloseButton(tr("Done"));
        break;
    }
}
