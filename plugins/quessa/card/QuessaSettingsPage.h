#pragma once

// The settings page of a video-over-IP device: always the tabs "Configure",
// "Routing" and "About". Save has every tab write what it holds back
// (network settings over USB, the latency mode and direction, the name),
// Cancel takes nothing back; both then ask the connection to flush and
// close the page once it reports that the device took every change. A
// change the device refused, or a flush that failed, is told and the page
// stays open.

#include "QuessaSettings.h"

#include "card/SettingsPage.h"

#include <QList>
#include <QPointer>

class AboutSettingsTab;
class QMessageBox;
class QuessaConnection;
class QuessaSettingsTab;
class VisibleQuessa;

class QuessaSettingsPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit QuessaSettingsPage(QuessaConnection *connection, QWidget *parent = nullptr);
    ~QuessaSettingsPage() override;

    const QList<QuessaSettingsTab *> &tabs() const { return m_tabs; }
    QMessageBox *notice() const;

signals:
    void firmwareUpdateRequested();
    void settingsSaved(VisibleQuessa *device);

public slots:
    void onCancelPressed() override;
    void onSavePressed() override;
    void onSettingsFlushed();
    void onFlushFailed(const QString &reason);
    void onChangesRefused(uint32_t groups, const QString &reason);

private:
    enum Ending { Open, Saving, Cancelling };
    void finishWith(Ending ending);
    void setFooterEnabled(bool enabled);
    void showNotice(const QString &title, const QString &text);

    QuessaConnection *m_connection;
    QList<QuessaSettingsTab *> m_tabs;
    Ending m_ending = Open;
    bool m_refusedWhileApplying = false;
    QPointer<QMessageBox> m_notice;
};
