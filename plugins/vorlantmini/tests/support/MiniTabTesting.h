#pragma once

// Widget tests of the mini tabs and card against tools/mini-emulator: a
// network connection to an emulated model, the blocks the emulator received
// since the last look, and a picture of a tab in the build tree.

#include "MiniEmulatorTesting.h"
#include "VorlantMiniProtocol.h"

#include "style/FrameworkResources.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QImage>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace MiniTesting {

// An emulated device with an open connection to it.
class EmulatedMini
{
public:
    explicit EmulatedMini(int model, std::vector<std::string> extra = {}, const std::string &address = "127.0.0.1")
        : m_model(model)
    {
        std::vector<std::string> args = {"--model", std::to_string(model)};
        args.insert(args.end(), extra.begin(), extra.end());
        emulator = std::make_unique<MiniEmulator>(args, address);
        connection = connectionTo(*emulator, model);
    }

    // Opens the connection and waits for the device's prelude.
    bool open()
    {
        QSignalSpy opened(connection.get(), &VorlantMiniConnection::connectionOpened);
        if (!connection->open())
            return false;
        return waitFor([&] { return opened.count() > 0; });
    }

    // Waits until nothing is left to confirm and returns every block the
    // device received since the last call.
    std::string sent(int ms = 5000)
    {
        NetworkConnection *client = connection->protocolClient();
        waitFor([&] { return client->unconfirmed().isEmpty() && client->isIdle(); }, ms);
        // The log is written before the answer is sent.
        const std::string log = emulator->log();
        std::string fresh = log.size() > m_seen ? log.substr(m_seen) : std::string();
        m_seen = log.size();
        return fresh;
    }

    int model() const { return m_model; }

    // The device reboots with its fixture changed: each line given replaces
    // the first line with the same key (the text up to ": ", and for the
    // list keys also the audio source that the value starts with). Waits
    // until the connection has the device's new state.
    bool rebootWith(const std::vector<std::string> &lines)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/model-%02d.txt", m_model);
        std::ifstream in(std::string(MINI_FIXTURES) + name);
        std::stringstream original;
        original << in.rdbuf();
        std::string text = original.str();
        for (const std::string &line : lines) {
            const std::string key = lineKey(line);
            size_t at = 0;
            bool found = false;
            while (!found && at < text.size()) {
                const size_t end = text.find('\n', at);
                const size_t length = (end == std::string::npos ? text.size() : end) - at;
                if (lineKey(text.substr(at, length)) == key) {
                    text.replace(at, length, line);
                    found = true;
                }
                at = end == std::string::npos ? text.size() : end + 1;
            }
            if (!found)
                return false;
        }
        m_fixture = "/tmp/mini-fixture-" + std::to_string(getpid()) + "-" + std::to_string(m_model) + ".txt";
        std::ofstream(m_fixture, std::ios::binary) << text;
        const std::string port = std::to_string(emulator->port());
        const std::string address = emulator->address();
        QSignalSpy opened(connection.get(), &VorlantMiniConnection::connectionOpened);
        emulator.reset();
        emulator = std::make_unique<MiniEmulator>(std::vector<std::string>{"--fixture", m_fixture, "--port", port},
                                                  address);
        m_seen = 0;
        return waitFor([&] { return opened.count() > 0; });
    }

    ~EmulatedMini()
    {
        if (!m_fixture.empty())
            std::remove(m_fixture.c_str());
    }

    std::unique_ptr<MiniEmulator> emulator;
    std::unique_ptr<VorlantMiniNetworkConnection> connection;

private:
    // "Key: " and, for a list key, the source its value starts with.
    static std::string lineKey(const std::string &line)
    {
        const size_t colon = line.find(": ");
        if (colon == std::string::npos)
            return line;
        const std::string key = line.substr(0, colon + 2);
        std::string source;
        for (int s = 0; s < VorlantMini::audioSourceCount; ++s) {
            const std::string t = std::string(VorlantMiniProtocol::audioSourceText(s)) + " ";
            if (line.compare(key.size(), t.size(), t) == 0 && t.size() > source.size())
                source = t;
        }
        return key + source;
    }

    int m_model;
    size_t m_seen = 0;
    std::string m_fixture;
};

// One control action and the block the device must receive for it.
struct ActionCase
{
    const char *what;
    std::function<void()> act;
    std::string expected;
};

inline void expectSent(EmulatedMini &device, const std::vector<ActionCase> &cases)
{
    device.sent(); // anything before belongs to no case
    for (const ActionCase &c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(device.sent(), c.expected);
    }
}

// Clicks the button of the group with that id, as a user would.
inline void clickChoice(QButtonGroup *group, int id)
{
    ASSERT_NE(group, nullptr);
    QAbstractButton *button = group->button(id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    button->click();
}

// Keeps a picture of the widget's whole content in the build tree.
inline void keepPicture(QWidget *content, const QString &name)
{
    content->adjustSize();
    QImage image = content->grab().toImage();
    // Under a real X server a shown window is taken from the screen, as the
    // user sees it.
    if (content->isWindow() && content->isVisible() && QGuiApplication::platformName() == QLatin1String("xcb") &&
        QTest::qWaitForWindowExposed(content)) {
        QTest::qWait(200);
        if (QScreen *screen = content->screen())
            image = screen->grabWindow(0, content->x(), content->y(), content->frameGeometry().width(),
                                       content->frameGeometry().height())
                        .toImage();
    }
    QDir().mkpath(QStringLiteral(MINI_PICTURE_DIR));
    image.save(QStringLiteral(MINI_PICTURE_DIR "/") + name + QStringLiteral(".png"));
}

} // namespace MiniTesting
