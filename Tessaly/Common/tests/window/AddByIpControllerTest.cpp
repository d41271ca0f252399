// The add-by-address controller driving the real dialog content against a
// DNS responder on loopback: a found device, an unusable answer, no answer
// (time-out), the user's cancel, a second search replacing the first, and
// closing the dialog.
#include "DnsResponder.h"
#include "style/FrameworkResources.h"
#include "widgets/BusyButton.h"
#include "widgets/CardPushButton.h"
#include "window/AddByIpAddressController.h"
#include "window/AddByIpAddressWidget.h"
#include "window/MainWindowDialogLineEdit.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

namespace {

// waitMs bounds the waits for signals and pages. repeatMs is the controller's re-ask interval, and
// the drains are measured in multiples of it.
constexpr int waitMs = 5000;
constexpr int repeatMs = 100;

// A device's answer to the question with that ID: the pointer record of the
// instance and its TXT record. With answers = 2 a second instance makes the
// reply unusable.
void answer(DnsResponder &responder, int id, const char *instance, int answers = 1)
{
    // instanceAt is where the instance's record sits in the reply, so the TXT record can refer
    // back to that instance.
    DnsWire w = DnsReply::replyHeader(id, answers, 1);
    const int instanceAt = DnsReply::ptrRecord(w, instance);
    // Each extra pointer record names another instance. A reply with more than one instance is
    // what makes it unusable.
    for (int i = 1; i < answers; ++i)
        DnsReply::ptrRecord(w, "Other Vorlant");
    DnsReply::txtRecord(w, instanceAt,
                        QByteArray("\x0d"
                                   "class=Vorlant",
                                   14));
    responder.reply(w.bytes);
}

class AddByIp : public ::testing::Test
{
protected:
    // The port and repeat interval are set before setWidget, so any search starts against the
    // loopback responder.
    AddByIp()
    {
        registerFrameworkResources();
        controller.setQueryPort(responder.port());
        controller.setRepeatInterval(repeatMs);
        controller.setWidget(&widget);
    }

    void typeAndAdd(const QString &address)
    {
        widget.addressEdit()->setText(address);
        // A failed ASSERT here only leaves this helper. The calling test keeps running.
        ASSERT_TRUE(widget.addButton()->isEnabled()) << address.toStdString();
        widget.addButton()->click();
    }
    int page() const { return widget.pages()->currentIndex(); }

    DnsResponder responder;
    AddByIpAddressWidget widget;
    AddByIpAddressController controller;
    // The spies are declared after the controller and widget, and members are built in declaration
    // order, so both exist when the spies connect.
    QSignalSpy added{&controller, &AddByIpAddressController::deviceAddedByIP};
    QSignalSpy closed{&widget, &AddByIpAddressWidget::closePressed};
};

TEST_F(AddByIp, FoundDeviceIsHandedOverAndTheDialogCloses)
{
    EXPECT_EQ(page(), AddByIpAddressWidget::Input);
    typeAndAdd(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(page(), AddByIpAddressWidget::Looking);
    EXPECT_EQ(widget.lookingLabel()->text(), QStringLiteral("Looking for a Vorlant at 127.0.0.1 ..."));
    EXPECT_FALSE(widget.addButton()->isEnabled());
    EXPECT_TRUE(controller.isSearching());

    // A negative ID means no question reached the responder.
    const int id = responder.nextQuestionId();
    ASSERT_GE(id, 0);
    answer(responder, id, "Studio Vorlant");
    ASSERT_TRUE(added.wait(waitMs));
    ASSERT_EQ(added.count(), 1);
    const BonjourInfo info = added.at(0).at(0).value<BonjourInfo>();
    EXPECT_EQ(info.device().name(), "Studio Vorlant");
    EXPECT_EQ(info.addressText(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(info.deviceClass(), QStringLiteral("Vorlant"));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(controller.isSearching());
    // After a device is found, no more questions arrive during four repeat intervals.
    EXPECT_EQ(responder.drain(4 * repeatMs), 0);
}

TEST_F(AddByIp, UnusableAnswerShowsNotFound)
{
    typeAndAdd(QStringLiteral("127.0.0.1"));
    answer(responder, responder.nextQuestionId(), "Studio Vorlant", 2);
    QTRY_COMPARE_WITH_TIMEOUT(page(), int(AddByIpAddressWidget::NotFound), waitMs);
    EXPECT_EQ(widget.notFoundLabel()->text(), QStringLiteral("No Vorlant found at 127.0.0.1."));
    EXPECT_FALSE(widget.addButton()->isEnabled());
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_FALSE(controller.isSearching());
    EXPECT_EQ(responder.drain(4 * repeatMs), 0);
}

TEST_F(AddByIp, TextThatIsNoAddressIsNeverAsked)
{
    // Add is disabled for such text; a direct request still asks nobody.
    widget.addressEdit()->setText(QStringLiteral("300.1.2.3"));
    EXPECT_FALSE(widget.addButton()->isEnabled());
    // Calling onAddPressed directly gets past the disabled button. The widget goes straight to
    // NotFound without a search.
    widget.onAddPressed();
    EXPECT_EQ(page(), AddByIpAddressWidget::NotFound);
    EXPECT_EQ(widget.notFoundLabel()->text(), QStringLiteral("No Vorlant found at 300.1.2.3."));
    EXPECT_FALSE(controller.isSearching());
    EXPECT_EQ(responder.drain(2 * repeatMs), 0);
}

TEST_F(AddByIp, SearchWithoutAnswerEndsAfterItsTimeOut)
{
    // The time-out is 500 ms. Draining for 300 ms at a 100 ms interval should catch at least three
    // questions.
    controller.setSearchTimeout(5 * repeatMs);
    typeAndAdd(QStringLiteral("127.0.0.1"));
    EXPECT_GE(responder.drain(3 * repeatMs), 3); // asked again and again
    QTRY_COMPARE_WITH_TIMEOUT(page(), int(AddByIpAddressWidget::NotFound), waitMs);
    EXPECT_EQ(widget.notFoundLabel()->text(), QStringLiteral("No Vorlant found at 127.0.0.1."));
    EXPECT_FALSE(controller.isSearching());
    // One question may already be on its way when the time-out ends, so it is drained first.
    responder.drain(repeatMs); // a question already on its way
    EXPECT_EQ(responder.drain(4 * repeatMs), 0);
    EXPECT_EQ(added.count(), 0);
}

TEST_F(AddByIp, CancelStopsTheSearchAndALateAnswerIsIgnored)
{
    typeAndAdd(QStringLiteral("127.0.0.1"));
    const int id = responder.nextQuestionId();
    ASSERT_GE(id, 0);
    // A click on the busy indicator is the user's cancel: it brings back the input page and stops
    // the search.
    widget.busyIndicator()->click(); // the user stops waiting
    EXPECT_EQ(page(), AddByIpAddressWidget::Input);
    EXPECT_TRUE(widget.addButton()->isEnabled());
    EXPECT_FALSE(controller.isSearching());

    answer(responder, id, "Studio Vorlant");
    QTest::qWait(4 * repeatMs);
    // Questions already sent before the cancel are drained first, so only newer ones are counted.
    responder.drain(0);
    EXPECT_EQ(responder.drain(4 * repeatMs), 0); // no more questions
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(page(), AddByIpAddressWidget::Input);
}

TEST_F(AddByIp, OnlyTheLatestSearchCanReport)
{
    DnsResponder other(QHostAddress(QStringLiteral("127.0.0.2")), responder.port());
    typeAndAdd(QStringLiteral("127.0.0.1"));
    const int firstId = responder.nextQuestionId();
    ASSERT_GE(firstId, 0);
    widget.busyIndicator()->click();
    typeAndAdd(QStringLiteral("127.0.0.2"));
    const int secondId = other.nextQuestionId();
    ASSERT_GE(secondId, 0);

    answer(responder, firstId, "First Vorlant"); // the discarded search's answer
    answer(other, secondId, "Second Vorlant");
    ASSERT_TRUE(added.wait(waitMs));
    // The short wait gives a late report from the first search time to arrive, so the count of 1
    // also rules it out.
    QTest::qWait(2 * repeatMs);
    ASSERT_EQ(added.count(), 1);
    const BonjourInfo info = added.at(0).at(0).value<BonjourInfo>();
    EXPECT_EQ(info.device().name(), "Second Vorlant");
    EXPECT_EQ(info.addressText(), QStringLiteral("127.0.0.2"));
}

TEST_F(AddByIp, ClosingTheDialogStopsTheSearch)
{
    typeAndAdd(QStringLiteral("127.0.0.1"));
    ASSERT_GE(responder.nextQuestionId(), 0);
    widget.closeButton()->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(controller.isSearching());
    responder.drain(0);
    EXPECT_EQ(responder.drain(4 * repeatMs), 0);

    // Reopened (the menu returns it to its input page), it searches again.
    widget.busyWaitCancelled();
    typeAndAdd(QStringLiteral("127.0.0.1"));
    answer(responder, responder.nextQuestionId(), "Studio Vorlant");
    ASSERT_TRUE(added.wait(waitMs));
}

TEST_F(AddByIp, WidgetGoneBeforeTheAnswer)
{
    auto *transient = new AddByIpAddressWidget;
    controller.setWidget(transient);
    transient->addressEdit()->setText(QStringLiteral("127.0.0.1"));
    transient->addButton()->click();
    const int id = responder.nextQuestionId();
    ASSERT_GE(id, 0);
    // The widget is deleted while its search runs. The answer is still handed over, and the
    // controller then reports no widget.
    delete transient;
    answer(responder, id, "Studio Vorlant");
    ASSERT_TRUE(added.wait(waitMs)); // still handed over; nothing to close
    EXPECT_EQ(controller.widget(), nullptr);
}

} // namespace
