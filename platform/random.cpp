// Random numbers: one seedable uniform generator for the program's own
// draws, and the operating system's secure source for codes that guard the
// user's records.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>

#include <sys/random.h>

#include "platform/platform.h"

namespace platform {
namespace {
std::mt19937& Generator() {
    static std::mt19937 gen;
    return gen;
}

uint64_t SecureWord() {
    uint64_t v = 0;
    auto* p = reinterpret_cast<unsigned char*>(&v);
    size_t got = 0;
    while (got < sizeof v) {
        ssize_t n = getrandom(p + got, sizeof v - got, 0);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            // Without the secure source there is no safe code to give.
            std::abort();
        }
    }
    return v;
}
}  // namespace

void SeedRnd(int64_t seed) {
    // Both halves count, so seeds that differ only above 32 bits still differ.
    const uint64_t u = static_cast<uint64_t>(seed);
    std::seed_seq seq{static_cast<uint32_t>(u), static_cast<uint32_t>(u >> 32)};
    Generator().seed(seq);
}

int Rand(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    std::uniform_int_distribution<int> dist(lo, hi);
    return dist(Generator());
}

int64_t SecureRand(int64_t lo, int64_t hi) {
    if (lo > hi) std::swap(lo, hi);
    const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);
    if (span == UINT64_MAX) return static_cast<int64_t>(SecureWord());
    const uint64_t range = span + 1;
    // Words below 2^64 mod range would make the low values more likely.
    const uint64_t reject = (0 - range) % range;
    uint64_t v;
    do {
        v = SecureWord();
    } while (v < reject);
    return static_cast<int64_t>(static_cast<uint64_t>(lo) + v % range);
}

}  // namespace platform
