/*
 * Maps each numbered state of the large family's update dialog to a title, a message with an
 * optional second text, and the buttons, progress or busy indicator that CommonDialog shows.
 * setState records the state only after a case matched, so state() keeps the last state shown. The
 * three failure states share one helper that adds the detail text set earlier with setDetail.
 */
#include "update/FirmwareUpdateDialog.h"

FirmwareUpdateDialog::FirmwareUpdateDialog(QWidget *parent) : CommonDialog(parent)
{
    setObjectName(QStringLiteral("vorlantFirmwareUpdateDialog"));
}

void FirmwareUpdateDialog::failure(const QString &title, const QString &message, const QString &button)
{
    setTitle(title);
    // With no detail the one-text form of setMessage is used; with a detail it goes in as the
    // second text under the failure message.
    if (m_detail.isEmpty())
        setMessage(message);
    else
        setMessage(message, m_detail);
    showCloseButton(button);
}

void FirmwareUpdateDialog::setState(int state)
{
    // These texts are built on each call through tr, so they follow whatever translator is loaded
    // at that moment.
    const QString update = tr("Software Update");
    const QString load = tr("Still Frame Load");
    const QString save = tr("Still Frame Save");
    // Shared by the two still-frame success states, 10 and 11.
    const QString restored = tr("Your Vorlant has been restored to normal\noperation and is ready to use.");
    switch (state) {
    case OptionalUpdate:
        setTitle(update);
        setMessage(tr("A software update is available for your Vorlant."),
                   tr("Press Update Later to connect without updating.\nPress Update Now to update to the latest "
                      "software."));
        showChoiceButtons(tr("Update Later"), tr("Update Now"));
        break;
    case RequiredUpdate:
        setTitle(update);
        setMessage(tr("Your Vorlant needs a software update."),
                   tr("Press Update Now to update to the latest software."));
        showChoiceButtons(tr("Close"), tr("Update Now"));
        break;
    case Updating:
        setTitle(update);
        setMessage(tr("Updating your Vorlant..."),
                   tr("Do not unplug this Vorlant while the update is in progress."));
        showProgress();
        break;
    case UpdateComplete:
        setTitle(update);
        setMessage(tr("Software update is complete."),
                   tr("Your Vorlant has been updated to the latest\nsoftware and is ready to use."));
        showCloseButton(tr("Close"));
        break;
    case UpdateFailed:
        failure(update, tr("Updating your Vorlant software failed."), tr("Close"));
        break;
    case UpToDate:
        setTitle(update);
        setMessage(tr("Your Vorlant is up to date."));
        showCloseButton(tr("Close"));
        break;
    case ConnectionError:
        setTitle(tr("Connection Error"));
        setMessage(tr("There was an Error while connecting."),
                   tr("Please make sure the Vorlant is properly connected and try again."));
        showCloseButton(tr("Close"));
        break;
    case Checking:
        setTitle(update);
        setMessage(tr("Checking the software on your Vorlant..."));
        showBusy();
        break;
    case LoadingStill:
        setTitle(load);
        setMessage(tr("Loading Still Frame to your Vorlant..."),
                   tr("Do not unplug this Vorlant while the load is in progress."));
        showProgress();
        break;
    case SavingStill:
        setTitle(save);
        setMessage(tr("Saving Still Frame from your Vorlant..."),
                   tr("Do not unplug this Vorlant while the save is in progress."));
        showProgress();
        break;
    case StillLoaded:
        setTitle(load);
        setMessage(tr("Still Frame Load is complete."), restored);
        showCloseButton(tr("Done"));
        break;
    case StillSaved:
        setTitle(save);
        setMessage(tr("Still Frame Save is complete."), restored);
        showCloseButton(tr("Done"));
        break;
    case StillLoadFailed:
        failure(load, tr("Loading your Still Frame failed."), tr("Done"));
        break;
    case StillSaveFailed:
        failure(save, tr("Saving your Still Frame failed."), tr("Done"));
        break;
    case UpdateOverUsbOnly:
        setTitle(update);
        setMessage(tr("A software update is available for your Vorlant."),
                   tr("Connect using USB to update to the latest software."));
        showChoiceButtons(tr("Close"), tr("Update Later"));
        break;
    // The second text here is the detail itself, so setDetail must be called before state 15 is
    // chosen; it is read here and not again.
    case PackageMissing:
        setTitle(update);
        setMessage(tr("The Vorlant software is missing."), m_detail);
        showCloseButton(tr("Close"));
        break;
    // An unknown number such as 16 returns before m_state is set, so state() keeps the previous
    // value, or -1 before any state was shown.
    default:
        return;
    }
    // Set last, only once the widgets show the new state.
    m_state = state;
}
