/* Starts a program and measures it from the outside, as a user sees it: the
 * time from exec to the map of its first top-level window (read from the X
 * server's own MapNotify, matched by _NET_WM_PID), then its CPU time over an
 * idle stretch. It ends the program with SIGTERM and prints one line:
 *   map_ms=12.34 map_cpu_ms=8.90 idle_pct=0.123 idle_ticks=1
 * map_cpu_ms is the program's own CPU time up to the map (less swayed by a
 * busy machine than the wall time); idle_pct is from the scheduler's nanosecond counters of every thread
 * (/proc/PID/task/TID/schedstat); idle_ticks from utime+stime of /proc/PID/stat.
 *
 * usage: map_watch [-s SETTLE_MS] [-i IDLE_MS] PROGRAM [ARGS...] */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static long WindowPid(Display* d, Window w, Atom pidAtom) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = NULL;
    long pid = -1;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
            Success &&
        data && n == 1 && format == 32)
        pid = (long)*(unsigned long*)data;
    if (data) XFree(data);
    return pid;
}

/* Nanoseconds on the CPU of every thread of the process. */
static long long CpuNs(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* dir = opendir(path);
    if (!dir) return -1;
    long long total = 0;
    struct dirent* e;
    while ((e = readdir(dir))) {
        if (e->d_name[0] == '.') continue;
        char file[320];
        snprintf(file, sizeof file, "/proc/%d/task/%s/schedstat", (int)pid, e->d_name);
        FILE* f = fopen(file, "r");
        if (!f) continue;
        long long ns = 0;
        if (fscanf(f, "%lld", &ns) == 1) total += ns;
        fclose(f);
    }
    closedir(dir);
    return total;
}

/* utime + stime in clock ticks, from /proc/PID/stat. */
static long long CpuTicks(pid_t pid) {
    char path[64], buf[4096];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    char* p = strrchr(buf, ')');  /* the name may hold spaces */
    if (!p) return -1;
    unsigned long long ut = 0, st = 0;
    /* after ") ": state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime */
    if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &ut, &st) != 2) return -1;
    return (long long)(ut + st);
}

static void SleepMs(int ms) {
    struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

int main(int argc, char** argv) {
    int settleMs = 1000, idleMs = 3000, opt;
    while ((opt = getopt(argc, argv, "+s:i:")) != -1) {
        if (opt == 's') settleMs = atoi(optarg);
        else if (opt == 'i') idleMs = atoi(optarg);
        else return 2;
    }
    if (optind >= argc) {
        fprintf(stderr, "usage: map_watch [-s SETTLE_MS] [-i IDLE_MS] PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "map_watch: no X display\n");
        return 1;
    }
    Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);

    double t0 = NowMs();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[optind], argv + optind);
        _exit(127);
    }
    if (pid < 0) return 1;

    double mapped = -1;
    long long mapNs = 0;
    while (mapped < 0) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && WindowPid(d, e.xmap.window, pidAtom) == pid) {
                mapped = NowMs() - t0;
                mapNs = CpuNs(pid);
                break;
            }
        }
        if (mapped >= 0) break;
        if (NowMs() - t0 > 20000 || waitpid(pid, NULL, WNOHANG) == pid) {
            fprintf(stderr, "map_watch: %s mapped no window\n", argv[optind]);
            kill(pid, SIGKILL);
            return 1;
        }
        struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 50);
    }

    SleepMs(settleMs);
    long long ns0 = CpuNs(pid), tk0 = CpuTicks(pid);
    double i0 = NowMs();
    SleepMs(idleMs);
    long long ns1 = CpuNs(pid), tk1 = CpuTicks(pid);
    double span = NowMs() - i0;

    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) SleepMs(25);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    printf("map_ms=%.2f map_cpu_ms=%.2f idle_pct=%.3f idle_ticks=%lld\n", mapped, mapNs / 1e6,
           100.0 * (ns1 - ns0) / (span * 1e6), tk1 - tk0);
    XCloseDisplay(d);
    return 0;
}
