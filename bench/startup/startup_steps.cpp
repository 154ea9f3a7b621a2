// Times each step of Varn's start-up as the program runs it, with a 999-item
// sheet, and prints a table of the median cost and share of each step, with
// the pages it touched first (each one a fault the kernel serves, and dear
// on a virtual machine). Every
// start runs cold in a process of its own, forked before anything is loaded,
// so no cache is warm from an earlier start.
//
// usage: varn_startup_steps [--runs N] [--sdl]
//   --runs N  starts to take the median of (default 20)
//   --sdl     the desktop backend in a real window (needs a display) instead
//             of the headless one; adds the backend's own start as a step
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "planner/app.h"
#include "planner/state.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "store/days.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

long PageFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt + u.ru_majflt;
}

// A step's cost: its time and the pages it touched first.
struct Cost {
    double ms;
    long faults;
};

// Sheet 1 with 999 items around today: every kind, chains of links, people,
// contacts and three text lines each.
void WriteSheet(const std::string& dir) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    const int today = store::DayNumber(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    static const int kinds[] = {1, 2, 3, 6, 7, 8, 9};
    std::ofstream data(dir + "/data11.sch", std::ios::binary), text(dir + "/datat11.sch", std::ios::binary);
    for (int i = 0; i < 999; ++i) {
        const int start = today - 10 + (i * 7) % 30;
        data << start << '|' << start + i % 6 << '|' << 20 + (i * 37) % 680 << '|' << kinds[i % 7] << '|'
             << (i % 4 == 0 ? -1 : i - 1) << '|' << i % 11 << '|' << (i % 5 == 0 ? "339 1234567" : "")
             << "\r\n";
        text << "Attivita " << i << "|seconda riga|terza riga||\r\n";
    }
}

// One cold start in this process: the time of each step, in the order of
// names. The backend is handed out so that its shut-down is not timed.
std::vector<Cost> OneStart(bool sdl, std::vector<std::string>& names,
                           std::unique_ptr<platform::Backend>& backend) {
    std::vector<Cost> cost;
    auto t = Clock::now();
    long f = PageFaults();
    auto done = [&](const char* name) {
        names.push_back(name);
        cost.push_back({MsSince(t), PageFaults() - f});
        t = Clock::now();
        f = PageFaults();
    };
    if (sdl) {
        backend = platform::sdl::MakeSdlBackend();
        if (!backend) {
            std::fprintf(stderr, "varn_startup_steps: no window can be opened here\n");
            _exit(1);
        }
        done("backend");
    } else {
        backend = std::make_unique<platform::headless::HeadlessBackend>();
    }
    platform::SetBackend(backend.get());
    t = Clock::now();
    f = PageFaults();
    for (const planner::StartUpStep& step : planner::StartUpSteps()) {
        step.run();
        done(step.name);
    }
    // The first turn of the loop draws and shows the first frame; its sleep
    // is not part of the cost.
    planner::app.frameDelay = 0;
    t = Clock::now();
    f = PageFaults();
    planner::LoopTurn();
    done("first frame");
    return cost;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 20;
    bool sdl = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--sdl") == 0) {
            sdl = true;
        } else {
            std::fprintf(stderr, "usage: varn_startup_steps [--runs N] [--sdl]\n");
            return 2;
        }
    }
    if (!sdl) setenv("SDL_AUDIODRIVER", "dummy", 0);

    // A data folder and a program folder of the benchmark's own.
    char tmpl[] = "/tmp/varn-steps-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string root = tmpl;
    std::filesystem::create_directories(root + "/share/Varn-data");
    std::filesystem::create_directories(root + "/prog");
    WriteSheet(root + "/share/Varn-data");
    setenv("XDG_DATA_HOME", (root + "/share").c_str(), 1);
    const auto oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(root + "/prog");

    std::vector<std::string> names;
    std::vector<std::vector<double>> samples, faults;  // [step][run]
    bool failed = false;
    for (int r = 0; r < runs && !failed; ++r) {
        int fd[2];
        if (pipe(fd) != 0) return 1;
        std::fflush(stdout);
        pid_t pid = fork();
        if (pid == 0) {
            close(fd[0]);
            std::vector<std::string> stepNames;
            std::unique_ptr<platform::Backend> backend;
            std::vector<Cost> cost = OneStart(sdl, stepNames, backend);
            std::string out;
            for (size_t i = 0; i < cost.size(); ++i)
                out += stepNames[i] + "\t" + std::to_string(cost[i].ms) + "\t" + std::to_string(cost[i].faults) + "\n";
            if (write(fd[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) _exit(1);
            // No exit save: the sheet stays as written for the next start.
            backend.reset();
            _exit(0);
        }
        close(fd[1]);
        std::string in;
        char buf[4096];
        for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;) in.append(buf, static_cast<size_t>(n));
        close(fd[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            failed = true;
            break;
        }
        size_t step = 0, pos = 0;
        while (pos < in.size()) {
            const size_t tab = in.find('\t', pos), tab2 = in.find('\t', tab + 1), nl = in.find('\n', pos);
            if (tab == std::string::npos || tab2 == std::string::npos || nl == std::string::npos) break;
            if (r == 0) {
                names.push_back(in.substr(pos, tab - pos));
                samples.emplace_back();
                faults.emplace_back();
            }
            if (step < samples.size()) {
                samples[step].push_back(std::stod(in.substr(tab + 1, tab2 - tab - 1)));
                faults[step].push_back(std::stod(in.substr(tab2 + 1, nl - tab2 - 1)));
            }
            ++step;
            pos = nl + 1;
        }
    }
    std::filesystem::current_path(oldCwd);
    std::filesystem::remove_all(root);
    if (failed || samples.empty()) {
        std::fprintf(stderr, "varn_startup_steps: a start failed\n");
        return 1;
    }

    std::vector<double> medians;
    double total = 0;
    for (const auto& s : samples) total += medians.emplace_back(Median(s));
    std::printf("Varn start-up, %s backend, 999-item sheet, median of %d cold starts\n",
                sdl ? "SDL" : "headless", runs);
    std::printf("%-22s %10s %8s %12s\n", "step", "ms", "share", "page faults");
    double totalFaults = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const double pf = Median(faults[i]);
        totalFaults += pf;
        std::printf("%-22s %10.3f %7.1f%% %12.0f\n", names[i].c_str(), medians[i],
                    total > 0 ? 100 * medians[i] / total : 0, pf);
    }
    std::printf("%-22s %10.3f %7.1f%% %12.0f\n", "total", total, 100.0, totalFaults);
    return 0;
}
