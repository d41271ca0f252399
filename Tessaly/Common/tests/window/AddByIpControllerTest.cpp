// The add-by-address controller driving the real dialog content against a
// DNS responder on loopback: a found device, an unusable answer, no answer
// (time-out), the user's cancel, a second search replacing the first, and
// closing the dialog.
#include "window/AddByIpAddressController.h"
#include "window/AddByIpAddressWidget.h"
#include "widgets/BusyButton.h"
#include "widgets/CardPushButton.h"
#include "style/FrameworkResources.h"
#include "window/MainWindowDialogLineEdit.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QUdpSocket>

#include <cstring>

namespace {

constexpr int waitMs = 5000;
constexpr int repeatMs = 100;

// A unicast DNS responder on a loopback address and an ephemeral port: it
// reads the questions and answers with replies written byte by byte.
class Responder
{
public:
    explicit Responder(const char *address = "127.0.0.1", quint16 port = 0)
    {
        EXPECT_TRUE(socket.bind(QHostAddress(QString::fromLatin1(address)), port));
    }
    quint16 port() const { return socket.localPort(); }

    // The ID of the next question (-1 when none comes within ms).
    int nextQuestionId(int ms = waitMs)
    {
        if (!socket.hasPendingDatagrams())
            QSignalSpy(&socket, &QUdpSocket::readyRead).wait(ms);
        if (!socket.hasPendingDatagrams())
            return -1;
        QByteArray datagram(int(socket.pendingDatagramSize()), '\0');
        socket.readDatagram(datagram.data(), datagram.size(), &from, &fromPort);
        if (datagram.size() < 12)
            return -1;
        return (quint8(datagram[0]) << 8) | quint8(datagram[1]);
    }
    // Reads every question that arrives within ms; their number.
    int drain(int ms)
    {
        int n = 0;
        while (nextQuestionId(ms) >= 0)
            ++n;
        return n;
    }

    // A device's answer: the pointer record of the instance and its TXT record.
    // With answers = 2 the reply is unusable.
    void answer(int id, const QByteArray &instance, int answers = 1)
    {
        QByteArray b;
        auto u8 = [&b](int v) { b.append(char(v)); };
        auto u16 = [&](int v) {
            u8(v >> 8);
            u8(v & 0xFF);
        };
        auto label = [&](const QByteArray &s) {
            u8(s.size());
            b.append(s);
        };
        u16(id);
        u16(0x8400);
        u16(1);
        u16(answers);
        u16(0);
        u16(1);
        label("_pellomaris");
        label("_tcp");
        label("local");
        u8(0);
        u16(12);
        u16(1);
        for (int i = 0; i < answers; ++i) {
            u16(0xC00C);
            u16(12);
            u16(1);
            u16(0);
            u16(120);
            u16(instance.size() + 3);
        }
        const int instanceAt = b.size();
        label(instance);
        u16(0xC00C);
        const QByteArray txt("\x0d"
                             "class=Vorlant",
                             14);
        u16(0xC000 | instanceAt);
        u16(16);
        u16(0x8001);
        u16(0);
        u16(120);
        u16(txt.size());
        b.append(txt);
        socket.writeDatagram(b, from, fromPort);
    }

    QUdpSocket socket;
    QHostAddress from;
    quint16 fromPort = 0;
};

class AddByIp : public ::testing::Test
{
protected:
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
        ASSERT_TRUE(widget.addButton()->isEnabled()) << address.toStdString();
        widget.addButton()->click();
    }
    int page() const { return widget.pages()->currentIndex(); }

    Responder responder;
    AddByIpAddressWidget widget;
    AddByIpAddressController controller;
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

    const int id = responder.nextQuestionId();
    ASSERT_GE(id, 0);
    responder.answer(id, "Studio Vorlant");
    ASSERT_TRUE(added.wait(waitMs));
    ASSERT_EQ(added.count(), 1);
    const BonjourInfo info = added.at(0).at(0).value<BonjourInfo>();
    EXPECT_EQ(info.device().name(), "Studio Vorlant");
    EXPECT_EQ(info.addressText(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(info.deviceClass(), QStringLiteral("Vorlant"));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(controller.isSearching());
    EXPECT_EQ(responder.drain(4 * repeatMs), 0);
}

TEST_F(AddByIp, UnusableAnswerShowsNotFound)
{
    typeAndAdd(QStringLiteral("127.0.0.1"));
    responder.answer(responder.nextQuestionId(), "Studio Vorlant", 2);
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
    widget.onAddPressed();
    EXPECT_EQ(page(), AddByIpAddressWidget::NotFound);
    EXPECT_EQ(widget.notFoundLabel()->text(), QStringLiteral("No Vorlant found at 300.1.2.3."));
    EXPECT_FALSE(controller.isSearching());
    EXPECT_EQ(responder.drain(2 * repeatMs), 0);
}

TEST_F(AddByIp, SearchWithoutAnswerEndsAfterItsTimeOut)
{
    controller.setSearchTimeout(5 * repeatMs);
    typeAndAdd(QStringLiteral("127.0.0.1"));
    EXPECT_GE(responder.drain(3 * repeatMs), 3); // asked again and again
    QTRY_COMPARE_WITH_TIMEOUT(page(), int(AddByIpAddressWidget::NotFound), waitMs);
    EXPECT_EQ(widget.notFoundLabel()->text(), QStringLiteral("No Vorlant found at 127.0.0.1."));
    EXPECT_FALSE(controller.isSearching());
    responder.drain(repeatMs); // a question already on its way
    EXPECT_EQ(responder.drain(4 * repeatMs), 0);
    EXPECT_EQ(added.count(), 0);
}

TEST_F(AddByIp, CancelStopsTheSearchAndALateAnswerIsIgnored)
{
    typeAndAdd(QStringLiteral("127.0.0.1"));
    const int id = responder.nextQuestionId();
    ASSERT_GE(id, 0);
    widget.busyIndicator()->click(); // the user stops waiting
    EXPECT_EQ(page(), AddByIpAddressWidget::Input);
    EXPECT_TRUE(widget.addButton()->isEnabled());
    EXPECT_FALSE(controller.isSearching());

    responder.answer(id, "Studio Vorlant");
    QTest::qWait(4 * repeatMs);
    responder.drain(0);
    EXPECT_EQ(responder.drain(4 * repeatMs), 0); // no more questions
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(page(), AddByIpAddressWidget::Input);
}

TEST_F(AddByIp, OnlyTheLatestSearchCanReport)
{
    Responder other("127.0.0.2", responder.port());
    typeAndAdd(QStringLiteral("127.0.0.1"));
    const int firstId = responder.nextQuestionId();
    ASSERT_GE(firstId, 0);
    widget.busyIndicator()->click();
    typeAndAdd(QStringLiteral("127.0.0.2"));
    const int secondId = other.nextQuestionId();
    ASSERT_GE(secondId, 0);

    responder.answer(firstId, "First Vorlant"); // the discarded search's answer
    other.answer(secondId, "Second Vorlant");
    ASSERT_TRUE(added.wait(waitMs));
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
    responder.answer(responder.nextQuestionId(), "Studio Vorlant");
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
    delete transient;
    responder.answer(id, "Studio Vorlant");
    ASSERT_TRUE(added.wait(waitMs)); // still handed over; nothing to close
    EXPECT_EQ(controller.widget(), nullptr);
}

} // namespace
