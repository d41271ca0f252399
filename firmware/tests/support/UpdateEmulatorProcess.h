#pragma once

// The update emulator (tools/update-emulator) run by a test: on a free port of
// 127.0.0.1, storing what it accepts ("image-N.bin", "still-sent.bin",
// "session.log") in a folder of its own; killed when the object goes. Test
// programs get UPDATE_EMULATOR_PATH from the firmware_update_test_support
// target.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class UpdateEmulatorProcess
{
public:
    ~UpdateEmulatorProcess() { stop(); }

    // Starts the emulator with these further arguments (a running one is
    // stopped first) and waits for its ready line; false when it ended or
    // did not say it listens within 30 s (a Qt program under the sanitizers
    // on two busy cores can take several seconds to start).
    bool start(const QStringList &extra = {})
    {
        stop();
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->start(QStringLiteral(UPDATE_EMULATOR_PATH),
                         QStringList{"--port", "0", "--store", storeDir()} + extra);
        QByteArray out;
        QDeadlineTimer deadline(30000);
        while (!out.contains('\n') && !deadline.hasExpired() && m_process->state() != QProcess::NotRunning) {
            m_process->waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
            out += m_process->readAllStandardOutput();
        }
        const QByteArray prefix = "update-emulator listening on port ";
        if (!out.startsWith(prefix))
            return false;
        m_port = quint16(out.mid(prefix.size()).trimmed().toUInt());
        return m_port != 0;
    }

    void stop()
    {
        if (m_process) {
            m_process->kill();
            m_process->waitForFinished(5000);
            m_process.reset();
        }
        m_port = 0;
    }

    quint16 port() const { return m_port; }
    QString storeDir() const { return m_dir.filePath(QStringLiteral("store")); }
    // A file the emulator stored, or empty.
    QByteArray stored(const QString &name) const
    {
        QFile f(QDir(storeDir()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray sessionLog() const { return stored(QStringLiteral("session.log")); }
    QByteArray storedImage(int index) const { return stored(QStringLiteral("image-%1.bin").arg(index)); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};
