#pragma once

// Starts a device emulator on a free loopback port for one test and stops
// it afterwards. The emulator writes every block it receives to a log file.
// Any emulator in tools/ that takes --address, --port, --log and prints
// "listening on ADDRESS:PORT" once it is ready can be started (the large
// family's by default); the constructor returns when it is ready or gone.

#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace QZN::VorlantAPI::Testing {

// How long a test waits for what an emulator does: a fraction of a second on
// an idle machine, but several seconds under the sanitizers on two busy cores
// (the initial state, written in pieces of a few bytes, once took over five).
// A wait ends as soon as what it waits for holds.
inline constexpr std::chrono::seconds kEmulatorWait{30};
inline constexpr int64_t kEmulatorWaitUs = std::chrono::microseconds(kEmulatorWait).count();

class EmulatorProcess
{
public:
#ifdef VORLANT_EMULATOR_PATH
    explicit EmulatorProcess(std::vector<std::string> arguments)
        : EmulatorProcess(VORLANT_EMULATOR_PATH, std::move(arguments))
    {
    }
#endif
    // How the emulator is run.
    enum class Priority
    {
        Normal,
        // At the lowest priority (SCHED_IDLE), on the CPUs the calling thread
        // may use: a caller pinned to one CPU (OnOneCpu) keeps the emulator
        // from running while the caller runs, as a machine loaded to the full
        // does. Whatever the caller does between the ready line and its next
        // wait happens before the emulator takes another step.
        Starved,
    };

    // Later arguments win over the defaults (for example another --address).
    // Waits for the ready line until `readyWait` has passed.
    EmulatorProcess(const std::string &program, std::vector<std::string> arguments,
                    Priority priority = Priority::Normal, std::chrono::milliseconds readyWait = kEmulatorWait)
    {
        static int serial = 0;
        logPath_ = "/tmp/" + program.substr(program.rfind('/') + 1) + "-" + std::to_string(getpid()) + "-" +
                   std::to_string(++serial) + ".log";
        std::remove(logPath_.c_str());
        std::vector<std::string> all = {program, "--address", "127.0.0.1", "--port", "0", "--log", logPath_};
        all.insert(all.end(), arguments.begin(), arguments.end());
        int out[2];
        int in[2];
        if (pipe(out) != 0)
            return;
        if (pipe(in) != 0) {
            close(out[0]);
            close(out[1]);
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            if (priority == Priority::Starved) {
                const sched_param lowest{};
                if (sched_setscheduler(0, SCHED_IDLE, &lowest) != 0)
                    _exit(126);
            }
            dup2(out[1], STDOUT_FILENO);
            dup2(in[0], STDIN_FILENO);
            close(out[0]);
            close(out[1]);
            close(in[0]);
            close(in[1]);
            std::vector<char *> argv;
            for (auto &a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        close(in[0]);
        stdin_ = in[1];
        stdout_ = out[0];
        // The emulator is ready, every socket it serves bound, once it says
        // "listening on ADDRESS:PORT"; lines before it say what else it does.
        // One that ends, or says nothing of the kind in time, has no port.
        const auto deadline = std::chrono::steady_clock::now() + readyWait;
        for (;;) {
            const size_t end = said_.find('\n');
            if (end == std::string::npos) {
                if (!readMore(deadline))
                    break;
                continue;
            }
            const std::string line = said_.substr(0, end);
            said_.erase(0, end + 1);
            const size_t colon = line.rfind(':');
            if (line.rfind("listening on ", 0) == 0 && colon != std::string::npos) {
                port_ = static_cast<unsigned>(std::strtoul(line.c_str() + colon + 1, nullptr, 10));
                break;
            }
        }
    }
    ~EmulatorProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0)
            close(stdout_);
        if (stdin_ >= 0)
            close(stdin_);
        std::remove(logPath_.c_str());
    }
    EmulatorProcess(const EmulatorProcess &) = delete;
    EmulatorProcess &operator=(const EmulatorProcess &) = delete;

    unsigned port() const { return port_; }
    // Writes to the emulator's standard input (an emulator started with
    // --commands reads device-side events there); false when it could not.
    bool command(const std::string &text) const
    {
        // A gone emulator is an error here, not the end of the test program.
        std::signal(SIGPIPE, SIG_IGN);
        size_t offset = 0;
        while (stdin_ >= 0 && offset < text.size()) {
            const ssize_t n = write(stdin_, text.data() + offset, text.size() - offset);
            if (n <= 0)
                return false;
            offset += static_cast<size_t>(n);
        }
        return stdin_ >= 0;
    }
    // The emulator's whole state as it stands now, every block as the device
    // sends it (an emulator started with --commands prints it on "DUMP");
    // empty when no answer came within the limit.
    std::string state(std::chrono::milliseconds limit = kEmulatorWait) const
    {
        if (!command("DUMP\n"))
            return std::string();
        const std::string begin = "DUMP BEGIN\n", end = "DUMP END\n";
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const size_t from = said_.find(begin);
            const size_t to = from == std::string::npos ? from : said_.find(end, from);
            if (to != std::string::npos) {
                const std::string state = said_.substr(from + begin.size(), to - from - begin.size());
                said_.erase(0, to + end.size());
                return state;
            }
            if (!readMore(deadline))
                return std::string();
        }
    }
    // The value of `key` in the block `header` of a state's text (as state()
    // gives it); empty when there is no such field.
    static std::string field(const std::string &state, const std::string &header, const std::string &key)
    {
        const size_t block = state.find(header + ":\n");
        if (block == std::string::npos || (block > 0 && state[block - 1] != '\n'))
            return std::string();
        const size_t blockEnd = state.find("\n\n", block);
        const std::string body = state.substr(block, blockEnd == std::string::npos ? std::string::npos : blockEnd - block + 1);
        const size_t line = body.find("\n" + key + ": ");
        if (line == std::string::npos)
            return std::string();
        const size_t start = line + key.size() + 3;
        return body.substr(start, body.find('\n', start) - start);
    }
    std::string log() const
    {
        std::ifstream in(logPath_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Waits until the log holds `text` (bounded).
    bool waitForLog(const std::string &text, std::chrono::milliseconds limit = kEmulatorWait) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (log().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    // Appends what the emulator printed next to said_, waiting for it until
    // the deadline; false when nothing came by then or the output ended.
    bool readMore(std::chrono::steady_clock::time_point deadline) const
    {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd watch{stdout_, POLLIN, 0};
        if (stdout_ < 0 || left.count() <= 0 || poll(&watch, 1, int(left.count())) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = read(stdout_, buffer, sizeof(buffer));
        if (n <= 0)
            return false;
        said_.append(buffer, size_t(n));
        return true;
    }

    pid_t pid_ = -1;
    int stdout_ = -1;
    int stdin_ = -1;
    unsigned port_ = 0;
    // Standard output read but not yet taken (after the ready line, or
    // after a state).
    mutable std::string said_;
    std::string logPath_;
};

// Pins the calling thread to the one CPU it runs on, for the object's life
// (an emulator started Starved meanwhile shares that CPU with it).
class OnOneCpu
{
public:
    OnOneCpu()
    {
        CPU_ZERO(&before_);
        pinned_ = sched_getaffinity(0, sizeof(before_), &before_) == 0;
        const int cpu = sched_getcpu();
        cpu_set_t one;
        CPU_ZERO(&one);
        if (cpu >= 0)
            CPU_SET(cpu, &one);
        pinned_ = pinned_ && cpu >= 0 && sched_setaffinity(0, sizeof(one), &one) == 0;
    }
    ~OnOneCpu()
    {
        if (pinned_)
            sched_setaffinity(0, sizeof(before_), &before_);
    }
    OnOneCpu(const OnOneCpu &) = delete;
    OnOneCpu &operator=(const OnOneCpu &) = delete;

    bool pinned() const { return pinned_; }

private:
    cpu_set_t before_;
    bool pinned_ = false;
};

// Waits until `done()` holds (bounded).
template <typename Condition>
bool waitUntil(Condition done, std::chrono::milliseconds limit = kEmulatorWait)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

} // namespace QZN::VorlantAPI::Testing
