#pragma once

#include "window/MainWindowDialogWidget.h"

class BusyButton;
class MainWindowDialogLineEdit;
class QLabel;
class QStackedWidget;

// The content of the add-by-address dialog: the address field (page 0), the
// busy indicator while the device is looked for (page 1) and the not-found
// message (page 2). Add is enabled only on page 0 and only while the field
// holds a whole address.
class AddByIpAddressWidget : public MainWindowDialogWidget
{
    Q_OBJECT

public:
    enum State { Input = 0, Looking = 1, NotFound = 2, Found = 3 };

    explicit AddByIpAddressWidget(QWidget *parent = nullptr);

    // The typed address.
    QString address() const;

    // 0 input, 1 looking (busy, Add disabled), 2 not found (Add disabled),
    // 3 found (closes the dialog); other values change nothing.
    void setState(int state);

    QStackedWidget *pages() const { return m_pages; }
    MainWindowDialogLineEdit *addressEdit() const { return m_edit; }
    BusyButton *busyIndicator() const { return m_busy; }
    QLabel *lookingLabel() const { return m_looking; }
    QLabel *notFoundLabel() const { return m_notFound; }

    // Back to page 0 (also when the dialog opens).
    void busyWaitCancelled() override;

signals:
    // The user asked to add the typed address (Add or Return).
    void addDevice();
    // The user stopped waiting for the device (click on the busy indicator).
    void searchCancelled();

public slots:
    void checkAddressValid();
    void onAddPressed() override;

protected:
    void buildContents(QVBoxLayout *layout) override;

private:
    void onBusyClicked();

    QStackedWidget *m_pages = nullptr;
    MainWindowDialogLineEdit *m_edit = nullptr;
    BusyButton *m_busy = nullptr;
    QLabel *m_looking = nullptr;
    QLabel *m_notFound = nullptr;
};
