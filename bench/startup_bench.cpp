// Start-up of the configuration program against a bare Qt 6 dialog, side by side on a private
// Xvfb server: the time from exec to the first top-level window mapped, and the peak resident
// memory up to then (and the processor time, which a busy machine disturbs less). The first
// start gets an empty home and registry of its own each time (the program creates the registry
// file, a synced write); the usual start finds them as an earlier start left them.

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int MAP_TIMEOUT_MS = 30000;

struct Program {
    const char* Path;
    const char* Folder; // working folder
};

const Program CONFIGURATION = {VN_STARTUP_PROGRAM, VN_STARTUP_FOLDER};
const Program BARE_DIALOG = {VN_BARE_DIALOG, "."};

// Starts a program with the given arguments and the environment with `extra` replacing or adding
// entries; its id, or -1.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extra,
            const char* folder = nullptr) {
    std::vector<std::string> environment = extra;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string key = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& added : extra) {
            replaced = replaced || added.compare(0, key.size(), key) == 0;
        }
        if (!replaced) {
            environment.push_back(text);
        }
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (folder != nullptr) {
        posix_spawn_file_actions_addchdir_np(&actions, folder);
    }
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A private Xvfb server for the whole run, stopped at exit.
class PrivateDisplay {
public:
    PrivateDisplay() {
        int pipe_fds[2]; // without close-on-exec: the server writes its number into it
        if (pipe(pipe_fds) != 0) {
            return;
        }
        Server = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(pipe_fds[1]), "-nolisten",
                        "tcp", "-screen", "0", "1280x1024x24"},
                       {});
        close(pipe_fds[1]);
        std::string number;
        char c;
        pollfd ready = {pipe_fds[0], POLLIN, 0};
        while (Server > 0 && poll(&ready, 1, 10000) == 1 && read(pipe_fds[0], &c, 1) == 1 &&
               c != '\n') {
            number += c;
        }
        close(pipe_fds[0]);
        if (!number.empty()) {
            Name = ":" + number;
            Connection = XOpenDisplay(Name.c_str());
        }
    }
    ~PrivateDisplay() {
        if (Connection != nullptr) {
            XCloseDisplay(Connection);
        }
        if (Server > 0) {
            kill(Server, SIGTERM);
            waitpid(Server, nullptr, 0);
        }
    }
    std::string Name;
    Display* Connection = nullptr;

private:
    pid_t Server = -1;
};

// Waits for a window mapped directly under the root; false on time-out.
bool Wait_For_Top_Level_Map(Display* display) {
    const Window root = DefaultRootWindow(display);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(MAP_TIMEOUT_MS);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root) {
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd ready = {ConnectionNumber(display), POLLIN, 0};
        poll(&ready, 1, int(left.count()));
    }
}

// One start: seconds to the first window, processor seconds spent by then and peak resident
// KiB; Mapped false when no window came.
struct Start {
    bool Mapped = false;
    double Seconds = 0;
    double Cpu_Seconds = 0;
    double Peak_KiB = 0;
};

Start Start_Once(const Program& program, const PrivateDisplay& display,
                 const std::filesystem::path& home, bool fresh) {
    if (fresh) {
        std::filesystem::remove_all(home);
    }
    std::filesystem::create_directories(home / "config");
    const std::vector<std::string> environment = {
        "DISPLAY=" + display.Name,
        "HOME=" + home.string(),
        "XDG_CONFIG_HOME=" + (home / "config").string(),
        "VNCONFIG_REGISTRY=" + (home / "config" / "registry.reg").string(),
        "QT_QPA_PLATFORM=xcb",
    };
    XSync(display.Connection, True);
    Start start;
    const auto begin = std::chrono::steady_clock::now();
    const pid_t child = Spawn({program.Path}, environment, program.Folder);
    start.Mapped = child > 0 && Wait_For_Top_Level_Map(display.Connection);
    start.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (child > 0) {
        kill(child, SIGKILL);
        int status = 0;
        rusage usage = {};
        wait4(child, &status, 0, &usage);
        start.Peak_KiB = double(usage.ru_maxrss);
        start.Cpu_Seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return start;
}

// The configuration program and the bare dialog started in turn, so that both see the same
// load; the time is the program's, the counters compare the two.
void Start_To_Window(benchmark::State& state, bool fresh) {
    static PrivateDisplay display;
    if (display.Connection == nullptr) {
        state.SkipWithError("no Xvfb server (scripts/setup installs xvfb)");
        return;
    }
    XSelectInput(display.Connection, DefaultRootWindow(display.Connection), SubstructureNotifyMask);
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("vn_startup_bench_" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    if (!fresh) {
        Start_Once(CONFIGURATION, display, home, true); // leaves the registry
    }
    Start program_total;
    Start dialog_total;
    for (auto _ : state) {
        const Start dialog = Start_Once(BARE_DIALOG, display, home, fresh);
        const Start program = Start_Once(CONFIGURATION, display, home, fresh);
        if (!dialog.Mapped || !program.Mapped) {
            state.SkipWithError("no window appeared");
            break;
        }
        state.SetIterationTime(program.Seconds);
        for (auto [total, start] : {std::pair{&program_total, program}, {&dialog_total, dialog}}) {
            total->Seconds += start.Seconds;
            total->Cpu_Seconds += start.Cpu_Seconds;
            total->Peak_KiB += start.Peak_KiB;
        }
    }
    std::filesystem::remove_all(home);
    const auto average = benchmark::Counter::kAvgIterations;
    state.counters["dialog_ms"] = benchmark::Counter(dialog_total.Seconds * 1000, average);
    state.counters["dialog_MiB"] = benchmark::Counter(dialog_total.Peak_KiB / 1024, average);
    state.counters["program_MiB"] = benchmark::Counter(program_total.Peak_KiB / 1024, average);
    if (dialog_total.Seconds > 0 && dialog_total.Cpu_Seconds > 0 && dialog_total.Peak_KiB > 0) {
        state.counters["time_ratio"] = program_total.Seconds / dialog_total.Seconds;
        state.counters["cpu_ratio"] = program_total.Cpu_Seconds / dialog_total.Cpu_Seconds;
        state.counters["memory_ratio"] = program_total.Peak_KiB / dialog_total.Peak_KiB;
    }
}

void BM_First_Start_To_Window(benchmark::State& state) {
    Start_To_Window(state, true);
}
BENCHMARK(BM_First_Start_To_Window)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_Usual_Start_To_Window(benchmark::State& state) {
    Start_To_Window(state, false);
}
BENCHMARK(BM_Usual_Start_To_Window)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace
