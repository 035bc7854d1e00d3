// Start-up to the first mapped window, beside an empty Qt window started the
// same way: each program is forked and executed on a private Xvfb display,
// and the time runs from before the fork to the MapNotify of its first
// top-level window (the X server's own notification; no window manager
// runs). The peak memory (VmHWM) is read once the program has drawn the
// window and gone idle (its main thread used no CPU for 60 ms): read at the
// map, a program that had drawn an earlier window (the set list) would be
// set against a floor that had drawn nothing yet. Limits: the time includes
// Xvfb's handling of the requests, the same on both sides; a program that
// draws after mapping is not waited for.
//
// The main window is reached as a person reaches it, through the set list:
// once the set list has mapped and holds the keyboard, Down and Return are
// sent to it at once (no time for reading), and the time runs to the map of
// the next window, which must be the main window of the chosen set. Its
// floor takes the same steps: a Qt dialog of the set list's controls, sent
// the same keys, then a Qt main window of the same controls and fonts. The
// Qt main windows started directly, without a set list, are information:
// they skip a window the program must show first.
#include "Figures.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

pid_t startProgram(const std::string &display, const std::vector<std::string> &command)
{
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
    return pid;
}

void endProgram(xcb_connection_t *x, pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    xcb_flush(x);
    while (xcb_generic_event_t *event = xcb_poll_for_event(x))  // the unmaps of the ended program
        std::free(event);
}

// The next top-level window that maps, other than the one given; tooltips
// and menus (override-redirect windows) are not counted.
xcb_window_t waitForMap(xcb_connection_t *x, const std::string &program, xcb_window_t other = XCB_NONE)
{
    pollfd wait{xcb_get_file_descriptor(x), POLLIN, 0};
    for (;;) {
        xcb_window_t mapped = XCB_NONE;
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY && mapped == XCB_NONE) {
                const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
                if (!map->override_redirect && map->window != other)
                    mapped = map->window;
            }
            std::free(event);
        }
        if (mapped != XCB_NONE)
            return mapped;
        if (::poll(&wait, 1, 20000) <= 0)
            throw std::runtime_error("no window mapped within 20 s: " + program);
    }
}

// Waits until the window holds the keyboard, which the program gives it
// once it is mapped.
void waitForFocus(xcb_connection_t *x, xcb_window_t window)
{
    const double giveUp = bench::nowMilliseconds(bench::Clock::Wall) + 20000;
    for (;;) {
        xcb_get_input_focus_reply_t *focus = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);
        const bool focused = focus && focus->focus == window;
        std::free(focus);
        if (focused)
            return;
        if (bench::nowMilliseconds(bench::Clock::Wall) > giveUp)
            throw std::runtime_error("the set list window never took the keyboard");
        ::usleep(200);
    }
}

std::string windowName(xcb_connection_t *x, xcb_window_t window)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        x, xcb_get_property(x, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    std::string name;
    if (reply)
        name.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                    static_cast<size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return name;
}

// The keys a person presses on the set list: Down selects the first set,
// Return opens it.
class Keys {
public:
    explicit Keys(xcb_connection_t *x) : m_x(x)
    {
        const xcb_setup_t *setup = xcb_get_setup(x);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *mapping =
            xcb_get_keyboard_mapping_reply(x, xcb_get_keyboard_mapping(x, setup->min_keycode, count), nullptr);
        if (!mapping)
            throw std::runtime_error("no keyboard mapping");
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping);
        for (int code = 0; code < count; ++code) {
            const xcb_keysym_t symbol = symbols[code * mapping->keysyms_per_keycode];
            if (symbol == DownSymbol && !m_down)
                m_down = static_cast<xcb_keycode_t>(setup->min_keycode + code);
            if (symbol == ReturnSymbol && !m_return)
                m_return = static_cast<xcb_keycode_t>(setup->min_keycode + code);
        }
        std::free(mapping);
        if (!m_down || !m_return)
            throw std::runtime_error("no Down or Return key in the keyboard mapping");
    }

    void openFirstSet(xcb_window_t window, xcb_window_t root) const
    {
        for (const xcb_keycode_t key : {m_down, m_return}) {
            send(window, root, key, XCB_KEY_PRESS, XCB_EVENT_MASK_KEY_PRESS);
            send(window, root, key, XCB_KEY_RELEASE, XCB_EVENT_MASK_KEY_RELEASE);
        }
        xcb_flush(m_x);
    }

private:
    static constexpr xcb_keysym_t DownSymbol = 0xff54;
    static constexpr xcb_keysym_t ReturnSymbol = 0xff0d;

    void send(xcb_window_t window, xcb_window_t root, xcb_keycode_t key, uint8_t type, uint32_t mask) const
    {
        xcb_key_press_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = type;
        event.detail = key;
        event.time = XCB_CURRENT_TIME;
        event.root = root;
        event.event = window;
        event.child = XCB_NONE;
        event.same_screen = 1;
        xcb_send_event(m_x, 0, window, mask, reinterpret_cast<const char *>(&event));
    }

    xcb_connection_t *m_x;
    xcb_keycode_t m_down = 0;
    xcb_keycode_t m_return = 0;
};

// The CPU time of the program's main thread, in nanoseconds.
long long mainThreadCpuNanoseconds(pid_t pid)
{
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    long long running = 0;
    schedstat >> running;
    return running;
}

// Waits until the program's main thread has used no CPU for 60 ms: it has
// drawn what it mapped and waits for events.
void waitUntilIdle(pid_t pid)
{
    const double giveUp = bench::nowMilliseconds(bench::Clock::Wall) + 20000;
    long long before = mainThreadCpuNanoseconds(pid);
    for (int quiet = 0; quiet < 3 && bench::nowMilliseconds(bench::Clock::Wall) < giveUp;) {
        ::usleep(20000);
        const long long now = mainThreadCpuNanoseconds(pid);
        quiet = now == before ? quiet + 1 : 0;
        before = now;
    }
}

struct Start {
    double milliseconds = 0;
    double cpuMilliseconds = 0;  // of the main thread, when the window mapped
    long peakKiB = 0;
    double afterKeysMilliseconds = 0;  // from the keys sent to the main window's map
};

// Starts the program and waits for the first window mapped on the root.
Start startToFirstWindow(xcb_connection_t *x, const std::string &display, const std::vector<std::string> &command)
{
    const double begin = bench::nowMilliseconds(bench::Clock::Wall);
    const pid_t pid = startProgram(display, command);
    waitForMap(x, command[0]);
    Start start;
    start.milliseconds = bench::nowMilliseconds(bench::Clock::Wall) - begin;
    start.cpuMilliseconds = static_cast<double>(mainThreadCpuNanoseconds(pid)) / 1e6;
    waitUntilIdle(pid);
    start.peakKiB = peakMemoryKiB(pid);
    endProgram(x, pid);
    return start;
}

// Starts the program, opens the first set of its set list as soon as the
// list holds the keyboard, and waits for the main window to map.
Start startToMainWindow(xcb_connection_t *x, xcb_window_t root, const Keys &keys, const std::string &display,
                        const std::vector<std::string> &command, const std::string &mainWindowName)
{
    const double begin = bench::nowMilliseconds(bench::Clock::Wall);
    const pid_t pid = startProgram(display, command);
    const xcb_window_t setList = waitForMap(x, command[0]);
    waitForFocus(x, setList);
    const double keysSent = bench::nowMilliseconds(bench::Clock::Wall);
    keys.openFirstSet(setList, root);
    const xcb_window_t main = waitForMap(x, command[0], setList);
    Start start;
    const double end = bench::nowMilliseconds(bench::Clock::Wall);
    start.cpuMilliseconds = static_cast<double>(mainThreadCpuNanoseconds(pid)) / 1e6;
    start.milliseconds = end - begin;
    start.afterKeysMilliseconds = end - keysSent;
    waitUntilIdle(pid);
    start.peakKiB = peakMemoryKiB(pid);
    const std::string name = windowName(x, main);
    endProgram(x, pid);
    if (name != mainWindowName)
        throw std::runtime_error("the window mapped after the set list is \"" + name + "\", not the main window");
    return start;
}

std::string mebibytes(double kib)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", kib / 1024);
    return text;
}

void printPeakFigure(const std::string &figure, const std::vector<double> &peaks,
                     const std::vector<double> &floorPeaks, const std::string &goal)
{
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.2f×", bench::median(peaks) / bench::median(floorPeaks));
    bench::printFigure(figure, mebibytes(bench::median(peaks)), mebibytes(bench::median(floorPeaks)), ratio, goal);
}

}  // namespace

fs::path programFolder(const char *purpose)
{
    const fs::path folder =
        fs::temp_directory_path() / ("vorendel-start-" + std::string(purpose) + "-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::copy_file(VORENDEL_DEFAULT_SETTINGS, folder / "QH.default", fs::copy_options::overwrite_existing);
    return folder;
}

void addSet(const fs::path &folder, const std::string &name)
{
    std::ofstream(folder / "SetList.txt", std::ios::binary) << name << "\r\n";
    fs::create_directories(folder / name);
}

// A set of that many months, each month folder holding entries of five
// days, as years of a diary leave it.
void fillMonths(const fs::path &set, int months)
{
    for (int month = 0; month < months; ++month) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d%02d", 1925 + month / 12, 1 + month % 12);
        fs::create_directories(set / name);
        for (const int day : {1, 7, 14, 21, 28})
            std::ofstream(set / name / (std::to_string(day) + ".qhs"), std::ios::binary) << "T\r\nbody\r\n";
    }
}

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
    const Keys keys(x);

    const fs::path emptyFolder = programFolder("empty");
    const fs::path oneSetFolder = programFolder("one");
    const fs::path openedFolder = programFolder("opened");
    addSet(oneSetFolder, "diary");
    addSet(openedFolder, "diary");
    // A set whose upload is set up with a user name: opening it reads the
    // password from the keyring.
    const fs::path uploadingFolder = programFolder("uploading");
    addSet(uploadingFolder, "diary");
    std::ofstream(uploadingFolder / "diary" / "FTP.cfg", std::ios::binary)
        << "UseFTP = ON\r\nftpes://example.invalid\r\nwww\r\ntaro\r\n\r\nAutoUpload = OFF\r\n";

    // Opening must cost the same for a set of one month as for one of a
    // hundred years.
    const fs::path centuryFolder = programFolder("century");
    addSet(centuryFolder, "diary");
    fillMonths(centuryFolder / "diary", 1200);
    const fs::path monthFolder = programFolder("month");
    addSet(monthFolder, "diary");
    fillMonths(monthFolder / "diary", 1);

    const std::vector<std::string> floor{VORENDEL_EMPTY_WINDOW};
    const std::vector<std::string> setListFloor{VORENDEL_EMPTY_WINDOW, "set-list"};
    const std::vector<std::string> empty{VORENDEL_PROGRAM, "--folder", emptyFolder.string()};
    const std::vector<std::string> oneSet{VORENDEL_PROGRAM, "--folder", oneSetFolder.string()};
    const std::vector<std::string> mainFloor{VORENDEL_MAIN_WINDOW_FLOOR};
    const std::vector<std::string> japaneseFloor{VORENDEL_MAIN_WINDOW_FLOOR, "japanese"};
    const std::vector<std::string> sameControlsFloor{VORENDEL_MAIN_WINDOW_FLOOR, "same-controls"};
    const fs::path throughFloorFolder = programFolder("floor");
    const std::vector<std::string> throughSetListFloor{VORENDEL_MAIN_WINDOW_FLOOR, "through-set-list",
                                                       (throughFloorFolder / "SetList.txt").string()};
    const std::vector<std::string> opened{VORENDEL_PROGRAM, "--folder", openedFolder.string()};
    const std::vector<std::string> uploading{VORENDEL_PROGRAM, "--folder", uploadingFolder.string()};
    const std::vector<std::string> century{VORENDEL_PROGRAM, "--folder", centuryFolder.string()};
    const std::vector<std::string> oneMonth{VORENDEL_PROGRAM, "--folder", monthFolder.string()};
    enum Side {
        Floor,
        SetListFloor,
        Empty,
        OneSet,
        MainFloor,
        JapaneseFloor,
        SameControlsFloor,
        ThroughSetListFloor,
        Opened,
        Uploading,
        Century,
        OneMonth,
        Sides
    };
    std::vector<double> times[Sides];
    std::vector<double> cpuTimes[Sides];
    std::vector<double> peaks[Sides];
    std::vector<double> afterKeys;
    std::vector<double> floorAfterKeys;
    // Other work on the machine spreads the times widely; 20 rounds keep
    // the medians steady.
    for (int i = 0; i < 21; ++i) {
        Start starts[Sides];
        starts[Floor] = startToFirstWindow(x, display.name(), floor);
        starts[SetListFloor] = startToFirstWindow(x, display.name(), setListFloor);
        starts[Empty] = startToFirstWindow(x, display.name(), empty);
        starts[OneSet] = startToFirstWindow(x, display.name(), oneSet);
        starts[MainFloor] = startToFirstWindow(x, display.name(), mainFloor);
        starts[JapaneseFloor] = startToFirstWindow(x, display.name(), japaneseFloor);
        starts[SameControlsFloor] = startToFirstWindow(x, display.name(), sameControlsFloor);
        starts[ThroughSetListFloor] =
            startToMainWindow(x, screen->root, keys, display.name(), throughSetListFloor, "Vorendel - diary");
        starts[Opened] = startToMainWindow(x, screen->root, keys, display.name(), opened, "Vorendel - diary");
        starts[Uploading] = startToMainWindow(x, screen->root, keys, display.name(), uploading, "Vorendel - diary");
        starts[Century] = startToMainWindow(x, screen->root, keys, display.name(), century, "Vorendel - diary");
        starts[OneMonth] = startToMainWindow(x, screen->root, keys, display.name(), oneMonth, "Vorendel - diary");
        if (i == 0)  // the first round fills the page cache
            continue;
        for (int side = 0; side < Sides; ++side) {
            times[side].push_back(starts[side].milliseconds);
            cpuTimes[side].push_back(starts[side].cpuMilliseconds);
            peaks[side].push_back(static_cast<double>(starts[side].peakKiB));
        }
        afterKeys.push_back(starts[Opened].afterKeysMilliseconds);
        floorAfterKeys.push_back(starts[ThroughSetListFloor].afterKeysMilliseconds);
    }
    // Beside windows without the program's controls and Japanese text, these
    // rows hold what those cost in any Qt window, the CJK font's loading
    // above all: the goals are set against the windows of the same
    // controls and fonts, below.
    const double floorTime = bench::median(times[Floor]);
    const std::string againstSameControls = "(information; goal: the same controls, below)";
    bench::printFigure("start → set list mapped / an empty Qt window", bench::median(times[Empty]), floorTime,
                       againstSameControls);
    bench::printFigure("start → set list mapped, one set in the list / an empty Qt window",
                       bench::median(times[OneSet]), floorTime, againstSameControls);
    bench::printFigure("start → main window mapped, the set opened from the list at once / a Qt main window with a "
                       "calendar and two text boxes",
                       bench::median(times[Opened]), bench::median(times[MainFloor]), againstSameControls);
    // How that time divides: the set list's part is the row before; what
    // follows the keys is set against what the floor's main window costs
    // beyond the empty window.
    bench::printFigure("Down and Return on the set list → main window mapped / that Qt main window less the empty one",
                       bench::median(afterKeys), bench::median(times[MainFloor]) - floorTime, "(information)");
    bench::printFigure("start → main window mapped, a set with upload settings (the password read from the keyring) / "
                       "the Qt main window",
                       bench::median(times[Uploading]), bench::median(times[MainFloor]), "(information)");
    printPeakFigure("peak memory at the set list / the empty Qt window", peaks[Empty], peaks[Floor], "(information)");
    // The set list's own controls in a plain Qt window: the share of the
    // controls and their Japanese captions themselves.
    bench::printFigure("start → set list mapped, one set in the list / a Qt window of the same controls",
                       bench::median(times[OneSet]), bench::median(times[SetListFloor]), "≤ 1.05×");
    printPeakFigure("peak memory at the set list, one set in the list / that Qt window of the same controls",
                    peaks[OneSet], peaks[SetListFloor], "(information)");
    printPeakFigure("peak memory with the main window open / that Qt main window", peaks[Opened], peaks[MainFloor],
                    againstSameControls);
    // The same floor with a Japanese calendar and the CJK body font: the
    // share of Japanese text itself (the CJK font files and their tables).
    bench::printFigure("start → main window mapped / that Qt main window in Japanese", bench::median(times[Opened]),
                       bench::median(times[JapaneseFloor]), "(information)");
    printPeakFigure("peak memory with the main window open / that Qt main window in Japanese", peaks[Opened],
                    peaks[JapaneseFloor], "(information)");
    // The same window with every control, caption, font and menu of the
    // program's main window: what the program adds beyond the window itself.
    const std::string againstThroughSetList = "(information; goal: through the set list, below)";
    bench::printFigure("start → main window mapped / a Qt main window in Japanese with the same controls and fonts",
                       bench::median(times[Opened]), bench::median(times[SameControlsFloor]), againstThroughSetList);
    // The window thread's CPU up to the same map: what the program computes
    // on the way, without the waits the wall time holds (the set list's map
    // and focus, the keys, the X server's replies).
    bench::printFigure("start → main window mapped, CPU of the window thread / that of the Qt main window in "
                       "Japanese with the same controls and fonts",
                       bench::median(cpuTimes[Opened]), bench::median(cpuTimes[SameControlsFloor]),
                       againstThroughSetList);
    bench::printFigure("start → set list mapped, one set in the list, CPU of the window thread / that of the Qt "
                       "window of the same controls",
                       bench::median(cpuTimes[OneSet]), bench::median(cpuTimes[SetListFloor]), "≤ 1.05×");
    printPeakFigure("peak memory with the main window open / that Qt main window with the same controls", peaks[Opened],
                    peaks[SameControlsFloor], againstThroughSetList);
    // The same steps on both sides: the set list's controls mapped and given
    // the keys, the list written back, the main window of the same controls
    // and fonts built and mapped.
    const std::string throughFloor =
        "a Qt dialog of the set list's controls, then on Down and Return the Qt main window of the same controls "
        "and fonts";
    bench::printFigure("start → main window mapped, through the set list / " + throughFloor,
                       bench::median(times[Opened]), bench::median(times[ThroughSetListFloor]), "≤ 1.1×");
    bench::printFigure("start → main window mapped, through the set list, CPU of the window thread / that of " +
                           throughFloor,
                       bench::median(cpuTimes[Opened]), bench::median(cpuTimes[ThroughSetListFloor]), "≤ 1.1×");
    bench::printFigure("Down and Return on the set list → main window mapped / the same in " + throughFloor,
                       bench::median(afterKeys), bench::median(floorAfterKeys), "(information)");
    printPeakFigure("peak memory with the main window open, through the set list / " + throughFloor, peaks[Opened],
                    peaks[ThroughSetListFloor], "≤ 1.05×");
    bench::printFigure("start → main window mapped, a set of 100 years (1,200 month folders) / a set of one month",
                       bench::median(times[Century]), bench::median(times[OneMonth]), "≤ 1.05×");
    xcb_disconnect(x);
    for (const fs::path &folder :
         {throughFloorFolder, emptyFolder, oneSetFolder, openedFolder, uploadingFolder, centuryFolder, monthFolder})
        fs::remove_all(folder);
    return 0;
}
