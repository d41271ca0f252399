// update-emulator: the device side of the network firmware-update protocol,
// for tests and for trying the program without a device. It greets, answers
// "deviceInfo" with a fresh challenge, checks each prepared image's signature,
// acknowledges commit and finish with erase and write progress, serves still
// frames for "imageData", and stores everything it accepted in a directory.
// Faults can be injected (see --help). It speaks plain text lines written here
// from the protocol's message texts; it shares no code with the client.

#include "package/FirmwareKeys.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

namespace {

struct Options
{
    QString storeDir;
    QByteArray productId = "0000BD5D";
    QByteArray productIdType = "USB";
    QByteArray uniqueId = "EMU-0001";
    QByteArray internalVersions;
    QByteArray releaseVersion = "1.0";
    QByteArray maxBlobs = "8";
    QByteArray challenge; // fixed challenge (hex), else random per session
    QByteArray still;     // bytes served for imageData
    quint32 maxImage = 64u * 1024u * 1024u;
    QSet<QString> faults;
    bool once = false;
    bool verbose = false;
};

const char *const kFaults[] = {"silence-greeting", "silence-deviceinfo", "silence-prepare", "silence-upload",
                               "silence-commit",   "close-upload",       "close-commit",    "close-image",
                               "wrong-signature",  "refuse-prepare",     "refuse-commit",   "refuse-image",
                               "long-line",        "incomplete-info"};

QByteArray toHex(const QByteArray &bytes)
{
    return bytes.toHex().toUpper();
}

class Session : public QObject
{
public:
    Session(QTcpSocket *socket, const Options &options, int number)
        : QObject(socket), m_socket(socket), m_options(options), m_number(number)
    {
        if (!options.challenge.isEmpty())
            m_challenge = QByteArray::fromHex(options.challenge);
        if (m_challenge.size() != 20) {
            m_challenge.resize(20);
            QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(m_challenge.data()), 5);
        }
        connect(socket, &QTcpSocket::readyRead, this, [this] { onRead(); });
        log(QByteArray("session ") + QByteArray::number(number));
        if (fault("long-line"))
            write(QByteArray(5000, 'x'));
        if (!fault("silence-greeting"))
            write("Update Protocol Version: 1.0");
    }

private:
    bool fault(const char *name) const { return m_options.faults.contains(QLatin1String(name)); }

    void write(const QByteArray &line)
    {
        if (m_options.verbose)
            std::printf("> %s\n", line.left(200).constData());
        m_socket->write(line + "\r\n");
    }

    void log(const QByteArray &line)
    {
        if (m_options.storeDir.isEmpty())
            return;
        QFile f(QDir(m_options.storeDir).filePath(QStringLiteral("session.log")));
        if (f.open(QIODevice::Append))
            f.write(line + "\n");
    }

    void store(const QString &name, const QByteArray &bytes)
    {
        if (m_options.storeDir.isEmpty())
            return;
        QFile f(QDir(m_options.storeDir).filePath(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }

    void close()
    {
        m_closed = true;
        m_socket->flush();
        m_socket->abort();
    }

    void onRead()
    {
        m_buffer.append(m_socket->readAll());
        while (!m_closed) {
            if (m_imageExpected > 0) {
                const int take = int(qMin<qint64>(m_buffer.size(), m_imageExpected - m_image.size()));
                m_image.append(m_buffer.left(take));
                m_buffer.remove(0, take);
                if (fault("close-upload") && m_image.size() >= qMax<qint64>(1, m_imageExpected / 2)) {
                    log("closed during upload");
                    close();
                    return;
                }
                if (m_image.size() < m_imageExpected)
                    return;
                m_imageExpected = 0;
                imageReceived();
                continue;
            }
            const int lf = m_buffer.indexOf('\n');
            if (lf < 0) {
                if (m_buffer.size() > 4096) // no command is this long
                    m_buffer.clear();
                return;
            }
            const QByteArray line = m_buffer.left(lf).trimmed();
            m_buffer.remove(0, lf + 1);
            if (m_options.verbose)
                std::printf("< %s\n", line.left(200).constData());
            command(line);
        }
    }

    void command(const QByteArray &line)
    {
        if (line == "ping") {
            write("ok");
        } else if (line == "deviceInfo") {
            log("deviceInfo");
            m_accepted = 0;
            if (fault("silence-deviceinfo"))
                return;
            QByteArray reply = "ok: protocolVersion=1 productIdType=\"" + m_options.productIdType +
                               "\" productId=" + m_options.productId + " uniqueId=\"" + m_options.uniqueId +
                               "\"";
            if (!m_options.internalVersions.isEmpty())
                reply += " internalVersions=\"" + m_options.internalVersions + "\"";
            reply += " releaseVersion=\"" + m_options.releaseVersion + "\" maxBlobsAllowed=\"" +
                     m_options.maxBlobs + "\"";
            if (!fault("incomplete-info"))
                reply += " challenge=" + toHex(m_challenge);
            write(reply);
        } else if (line.startsWith("prepare:")) {
            prepare(line.mid(8));
        } else if (line == "commit") {
            commit();
        } else if (line == "finish") {
            log("finish");
            write("ok");
        } else if (line == "reset") {
            log("reset");
            write("ok");
        } else if (line.startsWith("imageData ")) {
            imageData(line.mid(10).trimmed());
        } else {
            write("error: unsupported request");
        }
    }

    void prepare(const QByteArray &params)
    {
        bool okChip = false, okAddress = false, okSize = false;
        QByteArray signature;
        for (const QByteArray &pair : params.simplified().split(' ')) {
            const int eq = pair.indexOf('=');
            if (eq < 0)
                continue;
            const QByteArray key = pair.left(eq), value = pair.mid(eq + 1);
            if (key == "chipId")
                m_chip = value.toUInt(&okChip);
            else if (key == "address")
                m_address = value.toUInt(&okAddress);
            else if (key == "size")
                m_imageSize = value.toUInt(&okSize);
            else if (key == "signature")
                signature = value;
        }
        if (!okChip || !okAddress || !okSize || signature.size() != 40) {
            write("error: syntax");
            return;
        }
        if (m_imageSize == 0 || m_imageSize > m_options.maxImage) {
            write("error: invalid size");
            return;
        }
        log("prepare chipId=" + QByteArray::number(m_chip) + " address=" + QByteArray::number(m_address) +
            " size=" + QByteArray::number(m_imageSize));
        if (fault("refuse-prepare")) {
            write("error: rejected");
            return;
        }
        m_signature = QByteArray::fromHex(signature);
        m_image.clear();
        m_imageExpected = m_imageSize;
        if (!fault("silence-prepare"))
            write("ok");
    }

    void imageReceived()
    {
        FirmwareKeys::Key constant = FirmwareKeys::updateSignatureKey();
        if (fault("wrong-signature"))
            constant[0] ^= 0x5A;
        QByteArray key = m_challenge;
        key.append(reinterpret_cast<const char *>(constant.data()), int(constant.size()));
        const QByteArray expected = QMessageAuthenticationCode::hash(m_image, key, QCryptographicHash::Sha1);
        if (expected != m_signature) {
            log("signature mismatch");
            write("error: checksum mismatch");
            return;
        }
        if (fault("silence-upload"))
            return;
        write("status: verify=50");
        write("status: verify=100");
        const int seq = m_stored++;
        store(QStringLiteral("image-%1.bin").arg(seq), m_image);
        log("image " + QByteArray::number(seq) + " chipId=" + QByteArray::number(m_chip) +
            " address=" + QByteArray::number(m_address) + " size=" + QByteArray::number(m_image.size()));
        ++m_accepted;
        write("ok");
    }

    void commit()
    {
        log("commit");
        if (m_accepted == 0) {
            write("error: invalid state");
            return;
        }
        if (fault("refuse-commit")) {
            write("error: commit failed");
            return;
        }
        if (fault("silence-commit"))
            return;
        write("status: erase=0");
        write("status: erase=50");
        if (fault("close-commit")) {
            close();
            return;
        }
        write("status: erase=100");
        write("status: write=0 write=50");
        write("status: write=100");
        m_accepted = 0;
        log("committed");
        write("ok");
    }

    void imageData(const QByteArray &countText)
    {
        bool ok = false;
        const quint32 count = countText.toUInt(&ok);
        log("imageData " + countText);
        if (!ok || count == 0 || count > m_options.maxImage) {
            write("error: invalid size");
            return;
        }
        if (fault("refuse-image")) {
            write("error: no resource");
            return;
        }
        QByteArray frame(int(count), '\0');
        for (quint32 i = 0; i < count; ++i)
            frame[int(i)] = m_options.still.isEmpty()
                                ? char((i * 7 + 3) & 0xFF)
                                : m_options.still[int(i % quint32(m_options.still.size()))];
        store(QStringLiteral("still-sent.bin"), frame);
        if (fault("close-image")) {
            m_socket->write(frame.left(frame.size() / 2));
            close();
            return;
        }
        m_socket->write(frame);
        write("ok");
    }

    QTcpSocket *m_socket;
    const Options &m_options;
    int m_number;
    QByteArray m_challenge;
    QByteArray m_buffer;
    QByteArray m_image;
    QByteArray m_signature;
    qint64 m_imageExpected = 0;
    quint32 m_chip = 0, m_address = 0, m_imageSize = 0;
    int m_accepted = 0;
    int m_stored = 0;
    bool m_closed = false;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("update-emulator"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Device side of the network firmware-update protocol.\n"
        "Prints \"update-emulator listening on port N\" once it accepts connections.\n"
        "The signature constant comes from VORLANT_UPDATE_SIGNATURE_KEY or the key file named\n"
        "by VORLANT_FIRMWARE_KEYS, else the development value."));
    parser.addHelpOption();
    QCommandLineOption port({"p", "port"}, "TCP port (0 picks a free one).", "port");
    QCommandLineOption family("family", "large (port 9997, default) or compact (port 9994).", "family",
                              "large");
    QCommandLineOption bind("bind", "Address to listen on.", "address", "127.0.0.1");
    QCommandLineOption store("store", "Directory for the accepted images and session.log.", "dir");
    QCommandLineOption productId("product-id", "Product id, 8 hex digits.", "hex", "0000BD5D");
    QCommandLineOption productIdType("product-id-type", "PCI, USB or REV.", "type", "USB");
    QCommandLineOption uniqueId("unique-id", "Unique id.", "text", "EMU-0001");
    QCommandLineOption internalVersions("internal-versions", "Internal versions text.", "text");
    QCommandLineOption releaseVersion("release-version", "Release version text.", "text", "1.0");
    QCommandLineOption challenge("challenge", "Fixed challenge, 40 hex digits (default: random).", "hex");
    QCommandLineOption still("still", "File whose bytes are served for imageData (default: a pattern).",
                             "file");
    QCommandLineOption maxImage("max-image", "Largest image accepted, in bytes.", "bytes");
    QStringList faultNames;
    for (const char *f : kFaults)
        faultNames << QLatin1String(f);
    QCommandLineOption fault("fault", "Inject a fault (repeatable): " + faultNames.join(", ") + ".", "kind");
    QCommandLineOption once("once", "Exit when the first session ends.");
    QCommandLineOption verbose({"v", "verbose"}, "Print every line.");
    parser.addOptions({port, family, bind, store, productId, productIdType, uniqueId, internalVersions,
                       releaseVersion, challenge, still, maxImage, fault, once, verbose});
    parser.process(app);

    Options options;
    options.storeDir = parser.value(store);
    options.productId = parser.value(productId).toLatin1();
    options.productIdType = parser.value(productIdType).toLatin1();
    options.uniqueId = parser.value(uniqueId).toLatin1();
    options.internalVersions = parser.value(internalVersions).toLatin1();
    options.releaseVersion = parser.value(releaseVersion).toLatin1();
    options.challenge = parser.value(challenge).toLatin1();
    options.once = parser.isSet(once);
    options.verbose = parser.isSet(verbose);
    if (parser.isSet(maxImage))
        options.maxImage = parser.value(maxImage).toUInt();
    for (const QString &f : parser.values(fault)) {
        if (!faultNames.contains(f)) {
            std::fprintf(stderr, "update-emulator: unknown fault \"%s\"\n", qPrintable(f));
            return 2;
        }
        options.faults.insert(f);
    }
    if (parser.isSet(still)) {
        QFile f(parser.value(still));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "update-emulator: cannot read %s\n", qPrintable(parser.value(still)));
            return 2;
        }
        options.still = f.readAll();
    }
    if (!options.storeDir.isEmpty() && !QDir().mkpath(options.storeDir)) {
        std::fprintf(stderr, "update-emulator: cannot create %s\n", qPrintable(options.storeDir));
        return 2;
    }
    quint16 listenPort = parser.value(family) == QLatin1String("compact") ? 9994 : 9997;
    if (parser.isSet(port))
        listenPort = quint16(parser.value(port).toUInt());

    QTcpServer server;
    if (!server.listen(QHostAddress(parser.value(bind)), listenPort)) {
        std::fprintf(stderr, "update-emulator: cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    int sessions = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            new Session(socket, options, ++sessions);
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            if (options.once)
                QObject::connect(socket, &QObject::destroyed, &app, &QCoreApplication::quit);
        }
    });
    std::printf("update-emulator listening on port %u\n", unsigned(server.serverPort()));
    std::fflush(stdout);
    return app.exec();
}
