#pragma once

// Network namespaces with real avahi-daemons for tests, made and removed by
// the project's namespace script (its path in PM_AVAHI_NETNS): up() makes a
// host namespace with its own daemon and system bus and the device namespaces
// its arguments ask for, and keeps the KEY=value lines the script prints;
// down(), or the destructor, removes them again; startHostDaemon() brings the
// host's daemon back after a test stopped it. InHostNamespace runs the
// calling thread in the host namespace, for sockets that must live there.
#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

// The script's exit code when namespaces cannot be made here.
constexpr int netnsSkipExitCode = 77;

inline QString netnsScript()
{
    return qEnvironmentVariable("PM_AVAHI_NETNS");
}

class AvahiNamespaces
{
public:
    AvahiNamespaces() = default;
    AvahiNamespaces(const AvahiNamespaces &) = delete;
    AvahiNamespaces &operator=(const AvahiNamespaces &) = delete;
    ~AvahiNamespaces() { down(); }

    // Empty when the set-up worked; otherwise why not. skipped tells whether
    // the script found that namespaces cannot be made here.
    QString up(const QStringList &deviceArgs, bool *skipped)
    {
        QProcess script;
        QStringList args{QStringLiteral("up"), QStringLiteral("--owner"),
                         QString::number(QCoreApplication::applicationPid())};
        script.start(netnsScript(), args + deviceArgs);
        if (!script.waitForFinished(60000)) {
            script.kill();
            script.waitForFinished(5000);
            return QStringLiteral("the namespace script did not finish in time");
        }
        const QString err = QString::fromUtf8(script.readAllStandardError());
        *skipped = script.exitStatus() == QProcess::NormalExit && script.exitCode() == netnsSkipExitCode;
        if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
            return err.isEmpty() ? QStringLiteral("the namespace script failed") : err;
        for (const QString &line : QString::fromUtf8(script.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq > 0)
                values.insert(line.left(eq), line.mid(eq + 1));
        }
        return QString();
    }

    // Removes the namespaces (nothing when none were made).
    void down()
    {
        const QString name = id();
        if (name.isEmpty())
            return;
        QProcess script;
        script.start(netnsScript(), {QStringLiteral("down"), name});
        script.waitForFinished(30000);
        values.clear();
    }

    // Starts the host namespace's avahi-daemon again after it was stopped;
    // empty when it runs (its new pid in values), else why not.
    QString startHostDaemon()
    {
        QProcess script;
        script.start(netnsScript(), {QStringLiteral("start-host-avahi"), id()});
        if (!script.waitForFinished(60000)) {
            script.kill();
            script.waitForFinished(5000);
            return QStringLiteral("the namespace script did not finish in time");
        }
        const QString out = QString::fromUtf8(script.readAllStandardOutput()).trimmed();
        const QString key = QStringLiteral("PM_NETNS_HOST_AVAHI_PID=");
        if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0 || !out.startsWith(key))
            return QString::fromUtf8(script.readAllStandardError()) + out;
        values.insert(key.chopped(1), out.mid(key.size()));
        return QString();
    }

    // The set-up's name, as the script's other commands take it.
    QString id() const { return values.value(QStringLiteral("PM_NETNS_ID")); }

    QMap<QString, QString> values;
};

// One set-up per test program for tests that reach the host namespace's
// daemon through its private system bus: the D-Bus library reads the bus
// address once per process, so every test of a process shares the set-up
// made by its first call (ctest runs each test in a process of its own).
class ProcessAvahiNamespaces
{
public:
    // Empty when the set-up is there; otherwise why not, with *skipped telling
    // whether that is a reason to skip (not root, no namespaces here).
    static QString up(const QStringList &deviceArgs, bool *skipped)
    {
        *skipped = ::geteuid() != 0;
        if (*skipped)
            return QStringLiteral("network namespaces need root; real-daemon test skipped");
        if (netnsScript().isEmpty())
            return QStringLiteral("PM_AVAHI_NETNS is not set");
        if (!s_namespaces) {
            s_namespaces = new AvahiNamespaces;
            s_failure = s_namespaces->up(deviceArgs, &s_skipped).trimmed();
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", s_namespaces->values.value("PM_NETNS_DBUS").toUtf8());
        }
        *skipped = s_skipped;
        return s_failure;
    }
    // Removes the set-up (for a test suite's tear-down).
    static void down()
    {
        delete s_namespaces;
        s_namespaces = nullptr;
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
    static AvahiNamespaces &namespaces() { return *s_namespaces; }
    static QString value(const char *key) { return s_namespaces->values.value(QLatin1String(key)); }

private:
    static inline AvahiNamespaces *s_namespaces = nullptr;
    static inline bool s_skipped = false;
    static inline QString s_failure;
};

// Runs the calling thread in the host namespace while it exists, so that the
// sockets it creates meanwhile belong there.
class InHostNamespace
{
public:
    explicit InHostNamespace(const QString &name)
    {
        m_own = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const int target =
            ::open(QByteArray("/run/netns/" + name.toUtf8()).constData(), O_RDONLY | O_CLOEXEC);
        m_entered = m_own >= 0 && target >= 0 && ::setns(target, CLONE_NEWNET) == 0;
        if (target >= 0)
            ::close(target);
    }
    ~InHostNamespace()
    {
        if (m_entered)
            ::setns(m_own, CLONE_NEWNET);
        if (m_own >= 0)
            ::close(m_own);
    }
    bool entered() const { return m_entered; }

private:
    int m_own = -1;
    bool m_entered = false;
};
