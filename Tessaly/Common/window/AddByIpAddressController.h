#pragma once

#include "discovery/BonjourInfo.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class AddByIpAddressWidget;
class BonjourInfoQuery;

// Runs the search behind the add-by-address dialog: on Add it asks the typed
// address for its device's DNS-SD records, drives the dialog through its
// states (looking, not found, found) and hands a found device to the main
// window, which offers it to the families like a browsed one.
//
// Only the latest search can report. The user's cancel on the busy page and
// closing the dialog both end the search, and a search that gets no answer
// within the search time-out ends as "not found".
class AddByIpAddressController : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultSearchTimeout = 10000; // ms, five questions

    explicit AddByIpAddressController(QObject *parent = nullptr);
    ~AddByIpAddressController() override;

    // Remembers the widget (not owned) and connects to it; puts it in the
    // input state.
    void setWidget(AddByIpAddressWidget *widget);
    AddByIpAddressWidget *widget() const { return m_widget; }

    // Whether a search is running (asking, or waiting for an answer).
    bool isSearching() const { return m_query != nullptr; }

    // Time after which an unanswered search ends as not found (0: never).
    void setSearchTimeout(int ms) { m_searchTimeout = ms; }
    int searchTimeout() const { return m_searchTimeout; }
    // The destination port and the repeat interval of the questions (5353 and
    // 2000 ms unless a test changes them).
    void setQueryPort(quint16 port) { m_queryPort = port; }
    void setRepeatInterval(int ms) { m_repeatInterval = ms; }

signals:
    void deviceAddedByIP(const BonjourInfo &info);

public slots:
    void onAdd();
    void cleanUp();
    void onBonjourInfoQueryReceived(bool ok);
    // The user stopped waiting (the busy indicator): the search ends.
    void onSearchCancelled();
    void onSearchTimedOut();

private:
    void discardQuery();

    QPointer<AddByIpAddressWidget> m_widget;
    BonjourInfoQuery *m_query = nullptr;
    QTimer m_searchTimer;
    int m_searchTimeout = defaultSearchTimeout;
    quint16 m_queryPort;
    int m_repeatInterval;
};
