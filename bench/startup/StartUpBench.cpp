// Start-up to the first mapped window, beside an empty Qt window started the
// same way: each program is forked and executed on a private Xvfb display,
// and the time runs from before the fork to the MapNotify of its first
// top-level window (the X server's own notification; no window manager
// runs). The peak memory (VmHWM) is read when the window maps. Limits: the
// time includes Xvfb's handling of the requests, the same on both sides; a
// program that draws after mapping is not waited for.
#include "Figures.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vorendel;

namespace {

// Xvfb on a display it picks itself, ended with this object.
class PrivateDisplay {
public:
    PrivateDisplay()
    {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            throw std::runtime_error("pipe");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        char number[16] = {};
        const ssize_t got = ::read(pipeFds[0], number, sizeof number - 1);
        ::close(pipeFds[0]);
        if (got <= 0)
            throw std::runtime_error("Xvfb did not start");
        m_name = ":" + std::to_string(std::atoi(number));
    }
    ~PrivateDisplay()
    {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    const std::string &name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

long peakMemoryKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

struct Start {
    double milliseconds = 0;
    long peakKiB = 0;
};

// Starts the program and waits for the first window mapped on the root.
Start startToFirstWindow(xcb_connection_t *x, const std::string &display, const std::vector<std::string> &command)
{
    const double begin = bench::nowMilliseconds(bench::Clock::Wall);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        std::vector<char *> argv;
        for (const std::string &part : command)
            argv.push_back(const_cast<char *>(part.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Start start;
    pollfd wait{xcb_get_file_descriptor(x), POLLIN, 0};
    for (bool mapped = false; !mapped;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            mapped = mapped || (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
            std::free(event);
        }
        if (mapped)
            break;
        if (::poll(&wait, 1, 20000) <= 0)
            throw std::runtime_error("no window mapped within 20 s: " + command[0]);
    }
    start.milliseconds = bench::nowMilliseconds(bench::Clock::Wall) - begin;
    start.peakKiB = peakMemoryKiB(pid);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    xcb_flush(x);
    while (xcb_generic_event_t *event = xcb_poll_for_event(x))  // the unmaps of the ended program
        std::free(event);
    return start;
}

}  // namespace

int main()
{
    PrivateDisplay display;
    xcb_connection_t *x = xcb_connect(display.name().c_str(), nullptr);
    if (xcb_connection_has_error(x))
        throw std::runtime_error("cannot reach Xvfb");
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    const fs::path emptyFolder = fs::temp_directory_path() / ("vorendel-start-empty-" + std::to_string(::getpid()));
    const fs::path oneSetFolder = fs::temp_directory_path() / ("vorendel-start-one-" + std::to_string(::getpid()));
    for (const fs::path &folder : {emptyFolder, oneSetFolder}) {
        fs::create_directories(folder);
        fs::copy_file(VORENDEL_DEFAULT_SETTINGS, folder / "QH.default", fs::copy_options::overwrite_existing);
    }
    std::ofstream(oneSetFolder / "SetList.txt", std::ios::binary) << "diary\r\n";
    fs::create_directories(oneSetFolder / "diary");

    const std::vector<std::string> floor{VORENDEL_EMPTY_WINDOW};
    const std::vector<std::string> empty{VORENDEL_PROGRAM, "--folder", emptyFolder.string()};
    const std::vector<std::string> oneSet{VORENDEL_PROGRAM, "--folder", oneSetFolder.string()};
    std::vector<double> times[3];
    std::vector<double> peaks[3];
    for (int i = 0; i < 11; ++i) {
        int side = 0;
        for (const auto *command : {&floor, &empty, &oneSet}) {
            const Start start = startToFirstWindow(x, display.name(), *command);
            if (i > 0) {  // the first round fills the page cache
                times[side].push_back(start.milliseconds);
                peaks[side].push_back(static_cast<double>(start.peakKiB));
            }
            ++side;
        }
    }
    const double floorTime = bench::median(times[0]);
    bench::printFigure("start → set list mapped / an empty Qt window", bench::median(times[1]), floorTime, "≤ 1.2×");
    bench::printFigure("start → set list mapped, one set in the list / an empty Qt window", bench::median(times[2]),
                       floorTime, "≤ 1.2×");
    char peak[64];
    char floorPeak[64];
    std::snprintf(peak, sizeof peak, "%.1f MiB", bench::median(peaks[1]) / 1024);
    std::snprintf(floorPeak, sizeof floorPeak, "%.1f MiB", bench::median(peaks[0]) / 1024);
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.2f×", bench::median(peaks[1]) / bench::median(peaks[0]));
    bench::printFigure("peak memory at the set list / the empty Qt window", peak, floorPeak, ratio, "(information)");
    xcb_disconnect(x);
    fs::remove_all(emptyFolder);
    fs::remove_all(oneSetFolder);
    return 0;
}
