// Figures of a program's window as the X server sees them, for any program
// (the game, or the peer it is measured against):
//   map -- COMMAND ARGS...   start it; print its pid and the time to its first mapped window
//   idle PID SECONDS         over that rest: CPU seconds used, frames shown (damage
//                            reports on its window), peak and private memory
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Finds a process's window by walking the X window tree for a matching pid property, and takes its
// figures from the X connection and /proc. The first command spawns a program and repeats that
// walk until a window is viewable, then leaves the program running, so the printed pid can be
// handed to the second. The second throws away the damage already pending, takes a CPU baseline,
// counts damage events until the time is up, and then reads CPU and memory again.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The pid a window claims in its property, or -1 when it has none or the value is not a single
// 32-bit cardinal.
long WindowPid(Display* display, Window window) {
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return -1;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &left, &data) ==
            Success &&
        data && items == 1 && format == 32) {
        // Xlib hands format 32 items over as C longs, 8 bytes each on a 64-bit system, so the
        // value is read as a long and not as 32 bits.
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return pid;
}

// The viewable window of pid, searched below window; 0 when none.
Window FindWindow(Display* display, Window window, long pid) {
    // The root is never a match itself, only the place to start. IsViewable asks more than being
    // mapped: the ancestors must be mapped too.
    XWindowAttributes attributes{};
    if (window != DefaultRootWindow(display) && WindowPid(display, window) == pid &&
        XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
        return window;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        // Goes depth first and stops at the first match. The descent is needed because a window
        // manager may put the program's window inside a frame of its own.
        for (unsigned i = 0; i < count && !found; ++i) found = FindWindow(display, children[i], pid);
        if (children) XFree(children);
    }
    return found;
}

// User plus system time of the process so far, in clock ticks; -1 when its stat file cannot be
// read.
long CpuTicks(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name in brackets may itself hold spaces and brackets, so fields are counted from the
    // last ')'. In "42 (a) b) S 1" the rest begins at S, which is field 3, hence the loop's start.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) {
            stime = std::atol(field.c_str());
            break;
        }
    }
    return utime + stime;
}

// Adds up the lines that begin with name; "VmHWM:   2048 kB" gives 2048, as atol skips the blanks
// and stops at the unit. A missing file or field gives 0.
long KbField(const std::string& file, const char* name) {
    std::ifstream in(file);
    std::string line;
    long total = 0;
    while (std::getline(in, line)) {
        if (line.rfind(name, 0) == 0) total += std::atol(line.c_str() + std::strlen(name));
    }
    return total;
}

int Map(int argc, char** argv) {
    int first = 0;
    while (first < argc && std::strcmp(argv[first], "--") != 0) ++first;
    // Catches both a missing "--" and one with nothing behind it: for "--" alone, first is 0 and
    // argc is 1.
    if (first + 1 >= argc) {
        std::fprintf(stderr, "map: no command after --\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display (DISPLAY=%s)\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    // The tail of argv already ends in the null pointer that the child's argument list needs, so
    // it is passed on as it stands. The command is looked up on PATH.
    if (posix_spawnp(&pid, argv[first + 1], &actions, nullptr, argv + first + 1, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[first + 1]);
        return 1;
    }
    while (Clock::now() - start < std::chrono::seconds(30)) {
        if (FindWindow(display, DefaultRootWindow(display), pid)) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::printf("pid=%d mapped_ms=%.1f\n", pid, ms);
            std::fflush(stdout);
            return 0;
        }
        // The pause bounds how fine the figure is: a window may have been up for about 2 ms, plus
        // the tree walk, before it is seen.
        usleep(2000);
    }
    std::printf("pid=%d mapped_ms=never\n", pid);
    return 1;
}

int Idle(long pid, double seconds) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "the X server has no damage extension\n");
        return 1;
    }
    const Window window = FindWindow(display, DefaultRootWindow(display), pid);
    if (!window) {
        std::fprintf(stderr, "no window of pid %ld\n", pid);
        return 1;
    }
    // This level reports only when the damage goes from empty to non-empty, so drawing that lands
    // before the next subtract melts into one report.
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    // What was drawn before the rest began does not count.
    XDamageSubtract(display, damage, None, None);
    // Waits until the server has handled the subtract, so that reports of earlier drawing are in
    // the queue and the loop below can drop them.
    XSync(display, False);
    while (XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
    }
    const long ticks0 = CpuTicks(pid);
    const auto start = Clock::now();
    long frames = 0;
    const auto end = start + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        // Sleeps until an event or the end. A remainder such as 0.4 ms is cut to 0, which would
        // make poll return at once and the loop spin, so it waits at least 1 ms.
        poll(&fd, 1, static_cast<int>(std::max<long long>(1, left)));
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == damageEvent + XDamageNotify) {
                ++frames;
                // Empties the damage again; without this no further report would come and the
                // count would stay at one.
                XDamageSubtract(display, damage, None, None);
            }
        }
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // With 100 ticks a second, 50 ticks are 0.5 s. The percentage printed is of one core, so a
    // program with several busy threads can pass 100.
    const double cpu = static_cast<double>(CpuTicks(pid) - ticks0) / static_cast<double>(sysconf(_SC_CLK_TCK));
    const std::string proc = "/proc/" + std::to_string(pid);
    const long hwm = KbField(proc + "/status", "VmHWM:");
    const long clean = KbField(proc + "/smaps_rollup", "Private_Clean:");
    const long dirty = KbField(proc + "/smaps_rollup", "Private_Dirty:");
    std::printf("seconds=%.1f cpu_s=%.3f cpu_pct=%.2f frames=%ld fps=%.2f hwm_mb=%.1f private_mb=%.1f "
                "private_clean_mb=%.1f private_dirty_mb=%.1f\n",
                elapsed, cpu, 100.0 * cpu / elapsed, frames, static_cast<double>(frames) / elapsed, hwm / 1024.0,
                (clean + dirty) / 1024.0, clean / 1024.0, dirty / 1024.0);
    std::fflush(stdout);
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    return 0;
}

}  // namespace

// Each command gets its arguments without the program's and its own name. Wrong usage returns 2, a
// failed measurement 1.
int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "map") == 0) return Map(argc - 2, argv + 2);
    if (argc >= 4 && std::strcmp(argv[1], "idle") == 0) return Idle(std::atol(argv[2]), std::atof(argv[3]));
    std::fprintf(stderr, "usage: %s map -- COMMAND ARGS... | idle PID SECONDS\n", argv[0]);
    return 2;
}
