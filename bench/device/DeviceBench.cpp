// What a user waits for, against the device emulators on loopback: the
// program's start up to its first painted window; a connection up to the
// settings a settings page shows (large family through the control library,
// mini family through its protocol client); one setting's round trip (the
// change sent, the device's answer heard); a network firmware update of a
// 16 MiB package beside raw loopback TCP of the same bytes; a click on a
// large-family device in the gallery up to its painted settings page; a
// 1080p still frame loaded into the device and saved from it. Run by hand:
//   build/bench/device/device_bench
// Each figure is wall-clock time; the table at the end gives the update's
// and the still frames' ratios to the raw transfer of their bytes, and the
// mini setting's round trip against the large family's.
#include "EmulatorProcess.h"
#include "HostGalleryRun.h"
#include "ScopedRegistryFile.h"
#include "UpdateSession.h"
#include "VorlantAPI.h"
#include "VorlantMiniNetworkConnection.h"
#include "conversion/PixelConverter.h"
#include "package/FirmwarePackageFile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using QZN::VorlantAPI::Testing::EmulatorProcess;

namespace {

constexpr int64_t packageBytes = 16 << 20;
constexpr int frameWidth = 1920;
constexpr int frameHeight = 1080;
constexpr uint32_t frameBytes = frameWidth * frameHeight * 2; // 2vuy

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// A benchmark that cannot go on: it ends with the message as its error
// (its emulators stopped on the way out), and the others still run.
struct BenchFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string &what)
{
    throw BenchFailure(what);
}

// Registers a benchmark whose failures are reported as its error.
template <typename Body>
benchmark::internal::Benchmark *guarded(const char *name, Body body)
{
    return benchmark::RegisterBenchmark(name, [body](benchmark::State &state) {
        try {
            body(state);
        } catch (const BenchFailure &failure) {
            state.SkipWithError(failure.what());
        }
    });
}

// ---- program start ----------------------------------------------------------

void BM_ProgramStartToShownWindow(benchmark::State &state)
{
    HostGalleryRun tree;
    bool ready = tree.prepare(QStringLiteral(PM_VORLANT_SETUP), QStringLiteral(PM_GALLERY_PROBE));
    for (const QString &plugin : QStringLiteral(PM_DEPLOYED_PLUGINS).split(',', Qt::SkipEmptyParts))
        ready = ready && tree.addPlugin(plugin.section('|', 1), plugin.section('|', 0, 0));
    if (!ready)
        fail("the program could not be copied with its plug-ins");
    const QString report = tree.path("report.txt");
    for (auto _ : state) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!environment.contains("DISPLAY"))
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", tree.path("config"));
        environment.insert("PM_E2E_REPORT", report);
        environment.insert("PM_E2E_CLOSE_WHEN_SHOWN", "1");
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.setStandardOutputFile(QProcess::nullDevice());
        const qint64 started = QDateTime::currentMSecsSinceEpoch();
        program.start(tree.path("VorlantSetup"), QStringList());
        if (!program.waitForFinished(60000))
            fail("the program did not close its window within a minute");
        QFile file(report);
        qint64 shown = 0;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n'))
                if (line.startsWith("shown.epoch.ms="))
                    shown = line.mid(15).toLongLong();
        }
        if (shown < started)
            fail("the program did not report its window as shown");
        state.SetIterationTime(double(shown - started) / 1000.0);
    }
}

// ---- large family: the control library ----------------------------------------

class VorlantObserver : public IVorlantPropertyObserver
{
public:
    HRESULT QueryInterface(REFIID, void **ppv) override
    {
        if (ppv)
            *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT PropertyChanged(_VorlantPropertySetId) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        ++m_changes;
        m_changed.notify_all();
        return S_OK;
    }
    int changes()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_changes;
    }
    bool waitBeyond(int seen)
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        return m_changed.wait_for(guard, std::chrono::seconds(10), [&] { return m_changes > seen; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_changes = 0;
};

// The large-family emulator on the protocol's port at a loopback address of
// its own (where it also answers the add-by-address question).
std::unique_ptr<EmulatorProcess> vorlantEmulatorOfItsOwn(std::string *address, std::vector<std::string> arguments)
{
    std::mt19937 random(std::random_device{}());
    arguments.insert(arguments.end(), {"--address", "", "--port", "9800"});
    for (int attempt = 0; attempt < 20; ++attempt) {
        *address = "127.78." + std::to_string(random() % 250 + 1) + "." + std::to_string(random() % 250 + 1);
        arguments[arguments.size() - 3] = *address;
        auto emulator = std::make_unique<EmulatorProcess>(PM_VORLANT_EMULATOR, arguments);
        if (emulator->port() == 9800)
            return emulator;
    }
    fail("no loopback address with a free port 9800 for the emulator");
}

// The control library registered in a private registry, the emulator on the
// protocol's port at a loopback address of its own.
struct VorlantPeer
{
    VorlantPeer()
    {
        const std::string command = "'" PM_REGSVR "' -s '" PM_VORLANTAPI "'";
        if (!registry.valid() || std::system(command.c_str()) != 0)
            fail("the control library could not be registered");
        emulator = vorlantEmulatorOfItsOwn(&address, {"--mode", "full"});
        CoInitialize(nullptr);
        if (CoCreateInstance(CLSID_CVorlantDiscovery, nullptr, CLSCTX_ALL, IID_IVorlantDiscovery,
                             discovery.putVoid()) != S_OK)
            fail("CoCreateInstance of the control library failed");
        where = SysAllocStringLen(nullptr, uint32_t(address.size()));
        for (size_t i = 0; i < address.size(); ++i)
            where[i] = char16_t(address[i]);
    }
    ~VorlantPeer()
    {
        SysFreeString(where);
        discovery.reset();
        CoUninitialize();
    }
    // A connected device, its settings read.
    ComPtr<IVorlantDevice> connect()
    {
        ComPtr<IVorlantDevice> device;
        auto reason = static_cast<_VorlantConnectToFailure>(0);
        if (discovery->Connect(where, device.put(), &reason) != S_OK)
            fail("the control library did not connect to the emulator");
        BSTR name = nullptr;
        if (device->GetDeviceName(&name) != S_OK)
            fail("no device name after the connect");
        SysFreeString(name);
        return device;
    }

    ScopedRegistryFile registry;
    std::string address;
    std::unique_ptr<EmulatorProcess> emulator;
    ComPtr<IVorlantDiscovery> discovery;
    BSTR where = nullptr;
};

void BM_VorlantConnectToSettingsReady(benchmark::State &state)
{
    VorlantPeer peer;
    for (auto _ : state) {
        ComPtr<IVorlantDevice> device = peer.connect();
        state.PauseTiming();
        peer.discovery->Disconnect(device.get());
        device.reset();
        state.ResumeTiming();
    }
}

void BM_VorlantSettingRoundTrip(benchmark::State &state)
{
    VorlantPeer peer;
    ComPtr<IVorlantDevice> device = peer.connect();
    VorlantObserver observer;
    device->AddPropertyObserver(&observer, vorlantVideoProcAmpPropertySetId);
    ComPtr<IVorlantVideoProcAmp> procAmp;
    if (device->QueryInterface(IID_IVorlantVideoProcAmp, procAmp.putVoid()) != S_OK)
        fail("no video processing interface");
    int32_t gain = 0;
    for (auto _ : state) {
        const int seen = observer.changes();
        gain = gain == 30 ? 31 : 30;
        if (procAmp->SetGain(gain) != S_OK || !observer.waitBeyond(seen))
            fail("the gain's change was not reported back");
    }
    device->RemovePropertyObserver(&observer, vorlantVideoProcAmpPropertySetId);
    procAmp.reset();
    peer.discovery->Disconnect(device.get());
}

// ---- large family: the card, as a user opens it ---------------------------------

// From the click on a large-family device's picture in the gallery to the
// first paint of its settings page: the whole program (under Xvfb) with its
// plug-ins and the registered control library, the device added by its
// address, walked by the gallery probe. The program's first opening (the
// iteration's time) creates the control library's objects; "reopen_ms" is a
// second opening in the same run.
void BM_VorlantCardClickToPaintedSettings(benchmark::State &state)
{
    if (!HostGalleryRun::canRunHere())
        fail("Xvfb is missing");
    HostGalleryRun tree;
    if (!tree.prepare(QStringLiteral(PM_VORLANT_SETUP), QStringLiteral(PM_GALLERY_PROBE)) ||
        !tree.addPlugins(QStringLiteral(PM_DEPLOYED_PLUGINS)))
        fail("the program could not be copied with its plug-ins");
    const QString registry = tree.registerControlLibrary(QStringLiteral(PM_REGSVR), QStringLiteral(PM_VORLANTAPI));
    if (registry.isEmpty())
        fail("the control library could not be registered");
    std::string address;
    std::unique_ptr<EmulatorProcess> emulator = vorlantEmulatorOfItsOwn(&address, {});
    const QStringList open = {"open", "painted vorlantSettingsPage = %1", "click cardCancelButton",
                              "wait-gone VorlantProductCard"};
    QStringList steps = {"click menuButton", "wait-text IP address:",
                         "set-beside IP address: = " + QString::fromStdString(address), "show Edit Bay 2"};
    for (const char *key : {"first", "second"})
        for (const QString &step : open)
            steps << (step.contains(QLatin1String("%1")) ? step.arg(QLatin1String(key)) : step);
    const QString walk = tree.writeWalk(QStringLiteral("card"), steps);
    double reopened = 0;
    for (auto _ : state) {
        const QMap<QString, QString> report =
            tree.runHere(tree.path(QStringLiteral("card-run")), {"VORLANT_REGISTRY=" + registry, "PM_E2E_WALK=" + walk});
        if (report.value(QStringLiteral("result")) != QLatin1String("ok"))
            fail("the walk did not end: " + report.value(QStringLiteral("result")).toStdString() + "\n" +
                 tree.log.toStdString());
        state.SetIterationTime(report.value(QStringLiteral("first.ms")).toDouble() / 1000.0);
        reopened += report.value(QStringLiteral("second.ms")).toDouble();
    }
    state.counters["reopen_ms"] = benchmark::Counter(reopened, benchmark::Counter::kAvgIterations);
}

// ---- mini family: the protocol client -------------------------------------------

struct MiniPeer
{
    MiniPeer()
        : emulator(PM_MINI_EMULATOR, std::vector<std::string>{"--model", "2"})
    {
        if (emulator.port() == 0)
            fail("the mini emulator did not start");
    }
    std::unique_ptr<VorlantMiniNetworkConnection> open()
    {
        auto connection = std::make_unique<VorlantMiniNetworkConnection>(nullptr, 2);
        connection->link()->setAddressText(QStringLiteral("127.0.0.1"));
        connection->link()->setPort(uint16_t(emulator.port()));
        bool opened = false;
        QObject::connect(connection.get(), &VorlantMiniConnection::connectionOpened, [&opened] { opened = true; });
        if (!connection->open() || !QTest::qWaitFor([&opened] { return opened; }, 10000))
            fail("the mini connection did not open");
        return connection;
    }
    EmulatorProcess emulator;
};

void BM_MiniConnectToSettingsReady(benchmark::State &state)
{
    MiniPeer peer;
    for (auto _ : state) {
        auto connection = peer.open();
        state.PauseTiming();
        connection->close();
        connection.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The change set, then the flush a Save runs, up to settingsFlushed: what a
// user waits for, with the flush's own re-check interval. The wait is an
// event loop that ends on the signal (a polling wait would add its own sleep
// to every round trip).
void BM_MiniSettingRoundTrip(benchmark::State &state)
{
    MiniPeer peer;
    auto connection = peer.open();
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    int flushed = 0;
    QString failure;
    QObject::connect(connection.get(), &VorlantMiniConnection::settingsFlushed, [&] {
        ++flushed;
        loop.quit();
    });
    QObject::connect(connection.get(), &VorlantMiniConnection::flushFailed, [&](const QString &reason) {
        failure = reason;
        loop.quit();
    });
    int gain = 150;
    for (auto _ : state) {
        VorlantMini::VideoOutputSettings video = connection->videoOutput();
        gain = gain == 150 ? 151 : 150;
        video.lumaGain = gain;
        const int before = flushed;
        connection->setVideoOutput(video);
        connection->flush();
        if (flushed == before && failure.isEmpty()) {
            limit.start(10000);
            loop.exec();
            limit.stop();
        }
        if (!failure.isEmpty())
            fail("flush failed: " + failure.toStdString());
        if (flushed == before)
            fail("the change was not acknowledged");
    }
    connection->close();
}

// ---- raw loopback TCP, the reference for the transfers ----------------------

// Sends `bytes` to a reader on loopback that answers one byte once it has
// them all.
void rawTransfer(const QByteArray &bytes)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        fail("no loopback listener");
    std::thread reader([listener, total = bytes.size()] {
        const int peer = ::accept(listener, nullptr, nullptr);
        std::vector<char> buffer(1 << 16);
        qint64 got = 0;
        while (peer >= 0 && got < total) {
            const ssize_t n = ::recv(peer, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                break;
            got += n;
        }
        const char done = 1;
        if (peer >= 0) {
            (void)::send(peer, &done, 1, MSG_NOSIGNAL);
            ::close(peer);
        }
    });
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    if (client < 0 || ::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        fail("no loopback connection");
    qint64 sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(client, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            fail("loopback send failed");
        sent += n;
    }
    char done = 0;
    if (::recv(client, &done, 1, 0) != 1)
        fail("the loopback reader did not answer");
    ::close(client);
    reader.join();
    ::close(listener);
}

// ---- network firmware update ------------------------------------------------

// The update emulator on a free loopback port, storing what it accepts.
struct UpdatePeer
{
    explicit UpdatePeer(const QStringList &extra = {})
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(PM_UPDATE_EMULATOR,
                      QStringList{"--port", "0", "--store", scratch().filePath("store")} + extra);
        QByteArray out;
        for (int i = 0; i < 100 && !out.contains('\n'); ++i) {
            process.waitForReadyRead(100);
            out += process.readAllStandardOutput();
        }
        const QByteArray prefix = "update-emulator listening on port ";
        if (!out.startsWith(prefix))
            fail("the update emulator did not start");
        settings.port = quint16(out.mid(prefix.size()).trimmed().toUInt());
    }
    ~UpdatePeer()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    QProcess process;
    UpdateProtocolConnectionSettings settings;
};

// A 16 MiB package made by fwpack (two items, each within the largest image
// the protocol takes), read back as the updater reads it.
const std::vector<UpdateImage> &packageImages()
{
    static std::vector<UpdateImage> images;
    if (!images.empty())
        return images;
    std::mt19937 random(7);
    QStringList items;
    for (int i = 0; i < 2; ++i) {
        // Stored, not compressed: the package is as large as its items.
        QByteArray bytes(int(packageBytes / 2 - 4096), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random());
        const QString path = scratch().filePath(QStringLiteral("item%1").arg(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            fail("cannot write an item");
        items << path + QStringLiteral(":key=0x1234BD5D,chip=%1,address=0x1000").arg(i + 1);
    }
    const QString package = scratch().filePath("data-bd5d.bin");
    if (QProcess::execute(PM_FWPACK, QStringList{"-o", package} + items) != 0)
        fail("fwpack failed");
    FirmwarePackageFile file;
    file.setPath(package);
    FirmwareItemList list;
    if (file.loadItems(1, 0x1234BD5D, list) != 0)
        fail("the package could not be read back");
    for (int i = 0; i < list.count(); ++i) {
        FirmwareItem *item = list.itemAt(i);
        images.push_back({QByteArray(reinterpret_cast<const char *>(item->data()), int(item->size())),
                          item->chip(), item->loadAddress()});
    }
    return images;
}

qint64 imageBytes(const std::vector<UpdateImage> &images)
{
    qint64 total = 0;
    for (const UpdateImage &image : images)
        total += image.data.size();
    return total;
}

void BM_NetworkFirmwareUpdate16MiB(benchmark::State &state)
{
    const std::vector<UpdateImage> &images = packageImages();
    UpdatePeer peer;
    for (auto _ : state) {
        UpdateSession session(peer.settings);
        if (session.runUpdate(images, 10000, 300000) != UpdateSession::Succeeded)
            fail("the firmware update did not succeed");
    }
    state.SetBytesProcessed(state.iterations() * imageBytes(images));
}

void BM_RawLoopbackTcp16MiB(benchmark::State &state)
{
    const std::vector<UpdateImage> &images = packageImages();
    QByteArray all;
    for (const UpdateImage &image : images)
        all += image.data;
    for (auto _ : state)
        rawTransfer(all);
    state.SetBytesProcessed(state.iterations() * all.size());
}

// ---- 1080p still frames -----------------------------------------------------

// A 1080p picture file with something in it.
QString pictureFile()
{
    const QString path = scratch().filePath("still.png");
    if (!QFile::exists(path)) {
        QImage picture(frameWidth, frameHeight, QImage::Format_ARGB32);
        for (int y = 0; y < frameHeight; ++y) {
            auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < frameWidth; ++x)
                row[x] = qRgb(x * 255 / frameWidth, y * 255 / frameHeight, (x ^ y) & 0xff);
        }
        if (!picture.save(path))
            fail("cannot write the picture file");
    }
    return path;
}

// Converts every row of a picture between two formats.
void convertFrame(PixelFormatCode from, const uchar *source, int sourceStride, PixelFormatCode to, uchar *target,
                  int targetStride)
{
    const PixelConverterFn convert = getPixelConverter(from, to, kColorMatrix709);
    if (!convert)
        fail("no converter for the still frame");
    convert(frameWidth, frameHeight, target, targetStride, source, sourceStride);
}

void BM_StillFrame1080pLoad(benchmark::State &state)
{
    const QString path = pictureFile();
    UpdatePeer peer;
    for (auto _ : state) {
        // The picture file into the device's 2vuy frame, sent to it.
        const QImage picture = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QByteArray frame(int(frameBytes), Qt::Uninitialized);
        convertFrame(PixelFormat::kBGRA, picture.constBits(), int(picture.bytesPerLine()), PixelFormat::k2vuy,
                     reinterpret_cast<uchar *>(frame.data()), frameWidth * 2);
        UpdateSession session(peer.settings);
        if (session.runUpdate({{frame, 0, 0}}, 10000, 60000) != UpdateSession::Succeeded)
            fail("the still frame was not taken");
    }
    state.SetBytesProcessed(state.iterations() * frameBytes);
}

void BM_StillFrame1080pSave(benchmark::State &state)
{
    const QString path = scratch().filePath("saved.png");
    UpdatePeer peer;
    for (auto _ : state) {
        // The device's 2vuy frame fetched, converted and written as a picture file.
        QByteArray frame;
        UpdateSession session(peer.settings);
        if (session.runImageRequest(frameBytes, &frame, 10000, 60000) != UpdateSession::Succeeded ||
            frame.size() != int(frameBytes))
            fail("the still frame did not arrive");
        QImage picture(frameWidth, frameHeight, QImage::Format_ARGB32);
        convertFrame(PixelFormat::k2vuy, reinterpret_cast<const uchar *>(frame.constData()), frameWidth * 2, PixelFormat::kBGRA,
                     picture.bits(), int(picture.bytesPerLine()));
        if (!picture.save(path))
            fail("cannot write the saved picture");
    }
    state.SetBytesProcessed(state.iterations() * frameBytes);
}

void BM_RawLoopbackTcpStillFrame(benchmark::State &state)
{
    const QByteArray frame(int(frameBytes), '\x40');
    for (auto _ : state)
        rawTransfer(frame);
    state.SetBytesProcessed(state.iterations() * frameBytes);
}

void registerBenchmarks()
{
    guarded("ProgramStartToShownWindow", BM_ProgramStartToShownWindow)
        ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    guarded("VorlantConnectToSettingsReady", BM_VorlantConnectToSettingsReady)
        ->UseRealTime()->Iterations(10)->Unit(benchmark::kMillisecond);
    guarded("VorlantCardClickToPaintedSettings", BM_VorlantCardClickToPaintedSettings)
        ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    guarded("MiniConnectToSettingsReady", BM_MiniConnectToSettingsReady)
        ->UseRealTime()->Iterations(10)->Unit(benchmark::kMillisecond);
    guarded("VorlantSettingRoundTrip", BM_VorlantSettingRoundTrip)
        ->UseRealTime()->Iterations(50)->Unit(benchmark::kMillisecond);
    guarded("MiniSettingRoundTrip", BM_MiniSettingRoundTrip)
        ->UseRealTime()->Iterations(50)->Unit(benchmark::kMillisecond);
    guarded("NetworkFirmwareUpdate16MiB", BM_NetworkFirmwareUpdate16MiB)
        ->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    guarded("RawLoopbackTcp16MiB", BM_RawLoopbackTcp16MiB)
        ->UseRealTime()->Iterations(10)->Unit(benchmark::kMillisecond);
    guarded("StillFrame1080pLoad", BM_StillFrame1080pLoad)
        ->UseRealTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    guarded("StillFrame1080pSave", BM_StillFrame1080pSave)
        ->UseRealTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    guarded("RawLoopbackTcpStillFrame", BM_RawLoopbackTcpStillFrame)
        ->UseRealTime()->Iterations(10)->Unit(benchmark::kMillisecond);
}

// Keeps each benchmark's time per iteration for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

// The time of the benchmark whose name starts with `name`.
const double *secondsOf(const RatioReporter &reporter, const std::string &name)
{
    for (const auto &entry : reporter.seconds)
        if (entry.first.compare(0, name.size() + 1, name + "/") == 0)
            return &entry.second;
    return nullptr;
}

void printRatio(const RatioReporter &reporter, const char *what, const std::string &name, const std::string &reference,
                const char *referenceText = "raw loopback TCP of the same bytes")
{
    const double *a = secondsOf(reporter, name);
    const double *b = secondsOf(reporter, reference);
    if (a && b && *b > 0)
        std::printf("  %-40s %8.1f times %s\n", what, *a / *b, referenceText);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Settings and packages of the development keys, as the emulators use.
    for (const char *name : {"VORLANT_PACKAGE_DIGEST_KEY", "VORLANT_UPDATE_SIGNATURE_KEY", "VORLANT_FIRMWARE_KEYS"})
        qunsetenv(name);
    if (!scratch().isValid())
        fail("no scratch directory");
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios:\n");
    printRatio(reporter, "network firmware update (16 MiB)", "NetworkFirmwareUpdate16MiB", "RawLoopbackTcp16MiB");
    printRatio(reporter, "1080p still frame load", "StillFrame1080pLoad", "RawLoopbackTcpStillFrame");
    printRatio(reporter, "1080p still frame save", "StillFrame1080pSave", "RawLoopbackTcpStillFrame");
    printRatio(reporter, "mini setting round trip", "MiniSettingRoundTrip", "VorlantSettingRoundTrip",
               "the large family's");
    benchmark::Shutdown();
    return 0;
}
