#pragma once

// The settings page of a block-protocol device, as far as the families'
// pages are alike: its tabs, and Save and Cancel. Save has every tab write
// what it holds back (name, network settings, ...), Cancel has every tab take
// back what it sent; both then ask the connection to flush and close the
// page once the device has confirmed every change. A change the connection
// refuses while the tabs apply it keeps the page open with the reason; so
// does a Save the device did not take. A family's page adds its tabs in its
// constructor.

#include "card/SettingsPage.h"
#include "widgets/MessageBox.h"

#include <QList>
#include <QPointer>

#include <cstdint>

class BlockAboutTab;
class BlockConnection;
class BlockSettingsTab;

class BlockSettingsPage : public SettingsPage
{
    Q_OBJECT
public:
    ~BlockSettingsPage() override;

    const QList<BlockSettingsTab *> &tabs() const { return m_tabs; }
    // Save or Cancel was pressed and the page waits for the device.
    bool isClosing() const { return m_ending != Open; }
    // The notice of the last refused change or failed Save (null when none
    // is shown).
    MessageBox *notice() const;

signals:
    void firmwareUpdateRequested();

public slots:
    void onCancelPressed() override;
    void onSavePressed() override;
    void onSettingsFlushed();
    void onFlushFailed(const QString &reason);
    void onChangesRefused(uint32_t groups, const QString &reason);

protected:
    explicit BlockSettingsPage(BlockConnection *connection, QWidget *parent = nullptr);

    // Appends a tab under its title; the About tab's update request becomes
    // the page's.
    void addSettingsTab(BlockSettingsTab *tab, const QString &title);
    // What the user is told when Cancel could not take every change back
    // (the page closes after); empty closes without a word.
    virtual QString cancelFailureText() const { return QString(); }
    // Groups whose refusal a tab tells itself.
    virtual uint32_t groupsToldByTabs() const { return 0; }

private:
    enum Ending { Open, Saving, Cancelling };

    void finishWith(Ending ending);
    void setFooterEnabled(bool enabled);
    void showNotice(QWidget *parent, const QString &title, const QString &text);

    BlockConnection *m_connection;
    QList<BlockSettingsTab *> m_tabs;
    Ending m_ending = Open;
    bool m_refusedWhileApplying = false;
    QPointer<MessageBox> m_notice;
};
