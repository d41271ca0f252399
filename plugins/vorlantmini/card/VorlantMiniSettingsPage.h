#pragma once

// The settings page of a mini device: a tab per part of the device that the
// model has (video, audio), then "Configure" and "About". Edits reach the
// device at once; Save writes what waits for it (name, network settings),
// Cancel sends back the parts the user changed as they were when the page
// opened, and both close the page only once the device has confirmed every
// change. A change the device refuses, or that cannot reach it, is shown and
// the page stays open after Save.

#include "card/SettingsPage.h"

#include <QList>
#include <QPointer>

class AboutSettingsTab;
class QMessageBox;
class VorlantMiniConnection;
class VorlantMiniSettingsTab;

class VorlantMiniSettingsPage : public SettingsPage
{
    Q_OBJECT
public:
    VorlantMiniSettingsPage(VorlantMiniConnection *connection, QWidget *parent = nullptr);
    ~VorlantMiniSettingsPage() override;

    const QList<VorlantMiniSettingsTab *> &tabs() const { return m_tabs; }
    AboutSettingsTab *aboutTab() const { return m_about; }
    // Save or Cancel was pressed and the page waits for the device.
    bool isClosing() const { return m_ending != Open; }
    // The notice of the last refused change or failed Save (null when none
    // is shown).
    QMessageBox *notice() const;

signals:
    void firmwareUpdateRequested();

public slots:
    void onCancelPressed() override;
    void onSavePressed() override;
    void onSettingsFlushed();

private slots:
    void onFlushFailed(const QString &reason);
    void onChangesRefused(uint32_t groups, const QString &reason);

private:
    enum Ending { Open, Saving, Cancelling };

    void finishWith(Ending ending);
    void setFooterEnabled(bool enabled);
    void showNotice(QWidget *parent, const QString &title, const QString &text);

    VorlantMiniConnection *m_connection;
    QList<VorlantMiniSettingsTab *> m_tabs;
    AboutSettingsTab *m_about = nullptr;
    Ending m_ending = Open;
    QPointer<QMessageBox> m_notice;
};
