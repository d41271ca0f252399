/*
 * FakeUpdateOffer records each update, still-frame load and still-frame save request it is shown
 * as one line of text in calls, and reports the test-set progress value as its last progress.
 * While a FakeUpdateOffers object lives, the update-offer factory makes these fakes with the given
 * window as parent and keeps a guarded pointer to each. Its destructor clears the factory again,
 * so at most one such object should live at a time.
 */
#pragma once

// An update controller that records what the product card asks of it, made
// by the factory the card uses while a FakeUpdateOffers object lives.

#include "card/VorlantUpdateOffer.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class FakeUpdateOffer : public VorlantUpdateOffer
{
public:
    using VorlantUpdateOffer::VorlantUpdateOffer;

    // Each flag is written as 0 or 1, so a test compares whole strings such as "update now=1
    // required=0 impossible=0".
    void showUpdate(bool updateNow, bool required, bool networkUpdateImpossible) override
    {
        calls << QStringLiteral("update now=%1 required=%2 impossible=%3")
                     .arg(int(updateNow))
                     .arg(int(required))
                     .arg(int(networkUpdateImpossible));
    }
    void showStillFrameLoad(int videoMode, const QString &file) override
    {
        calls << QStringLiteral("load %1 %2").arg(videoMode).arg(file);
    }
    void showStillFrameSave(int videoMode, const QString &file) override
    {
        calls << QStringLiteral("save %1 %2").arg(videoMode).arg(file);
    }
    int lastProgress() const override { return progress; }

    QStringList calls;
    int progress = 0;
};

class FakeUpdateOffers
{
public:
    FakeUpdateOffers()
    {
        setVorlantUpdateOfferFactory([this](QWidget *window, VisibleVorlant *) {
            auto *offer = new FakeUpdateOffer(window);
            made.append(offer);
            return offer;
        });
    }
    ~FakeUpdateOffers() { setVorlantUpdateOfferFactory(nullptr); }
    FakeUpdateOffers(const FakeUpdateOffers &) = delete;
    FakeUpdateOffers &operator=(const FakeUpdateOffers &) = delete;

    // Null when nothing was made yet, and also when the newest fake has since been deleted,
    // because the list holds QPointers.
    FakeUpdateOffer *last() const { return made.isEmpty() ? nullptr : made.last().data(); }

    QList<QPointer<FakeUpdateOffer>> made;
};
