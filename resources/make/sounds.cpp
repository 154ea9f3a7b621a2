// The three interface sounds, synthesised: PCM WAV, mono, 16 bits, 22050 Hz.
#include "resources/make/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "resources/make/raster.h"

namespace mk {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 22050;

void Put16(std::vector<uint8_t>& o, int v) {
    o.push_back(uint8_t(v & 0xFF));
    o.push_back(uint8_t((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(uint8_t((v >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<uint8_t>& o, const char* t) {
    for (int i = 0; i < 4; ++i) o.push_back(uint8_t(t[i]));
}

// Scales to the given peak, so no sample clips, and ramps both ends to
// silence over a few milliseconds, so the sound starts and stops without a pop.
std::vector<uint8_t> Wav(std::vector<double> s, double peak, int fadeIn, int fadeOut) {
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        double g = 1.0;
        if (i < fadeIn) g *= std::sin(0.5 * kPi * i / fadeIn);
        if (i >= n - fadeOut) g *= std::sin(0.5 * kPi * (n - 1 - i) / fadeOut);
        s[i] *= g;
    }
    double m = 0;
    for (double v : s) m = std::max(m, std::fabs(v));
    const double k = m > 0 ? peak / m : 0;

    std::vector<uint8_t> o;
    o.reserve(44 + s.size() * 2);
    const uint32_t data = uint32_t(n) * 2;
    PutTag(o, "RIFF");
    Put32(o, 36 + data);
    PutTag(o, "WAVE");
    PutTag(o, "fmt ");
    Put32(o, 16);
    Put16(o, 1);          // PCM
    Put16(o, 1);          // mono
    Put32(o, kRate);
    Put32(o, kRate * 2);  // bytes a second
    Put16(o, 2);          // bytes a frame
    Put16(o, 16);         // bits a sample
    PutTag(o, "data");
    Put32(o, data);
    for (double v : s) Put16(o, int(std::lround(std::clamp(v * k, -1.0, 1.0) * 32767.0)));
    return o;
}

// A short dry tick: two damped partials, over in about a hundredth of a second.
std::vector<uint8_t> Click() {
    std::vector<double> s(261);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        double env = std::exp(-t / 0.0025);
        s[i] = env * (std::sin(2 * kPi * 1900 * t) + 0.45 * std::sin(2 * kPi * 3850 * t + 0.6));
    }
    return Wav(std::move(s), 0.55, 8, 40);
}

// A bell-like partial set: fundamental and two soft overtones.
double Bell(double f, double t) {
    return std::sin(2 * kPi * f * t) + 0.25 * std::sin(2 * kPi * 2 * f * t) + 0.08 * std::sin(2 * kPi * 3 * f * t);
}

// Two rising tones, the second entering while the first rings out.
std::vector<uint8_t> SaveChime() {
    std::vector<double> s(3679);
    const double f1 = 987.77, f2 = 1318.51;  // B5 then E6, a rising fourth
    const double start2 = 0.055;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        double a1 = std::min(1.0, t / 0.004) * std::exp(-t / 0.045);
        double v = a1 * Bell(f1, t);
        if (t >= start2) {
            double u = t - start2;
            double a2 = std::min(1.0, u / 0.004) * std::exp(-u / 0.055);
            v += 1.1 * a2 * Bell(f2, u);
        }
        s[i] = v;
    }
    return Wav(std::move(s), 0.5, 22, 330);
}

// A soft falling glide, lower than the chime, for a step taken back.
std::vector<uint8_t> CancelTone() {
    std::vector<double> s(5513);
    const double n = double(s.size());
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        double x = i / n;
        double f = 620.0 * std::pow(330.0 / 620.0, x);  // an exponential fall over the whole sound
        phase += 2 * kPi * f / kRate;
        double env = std::min(1.0, t / 0.012) * std::exp(-t / 0.11);
        s[i] = env * (std::sin(phase) + 0.18 * std::sin(2 * phase));
    }
    return Wav(std::move(s), 0.45, 66, 440);
}

}  // namespace

bool WriteSounds(const std::string& resourcesDir) {
    return WriteFile(resourcesDir + "/sounds/suono1.wav", Click()) &&
           WriteFile(resourcesDir + "/sounds/suono2.wav", SaveChime()) &&
           WriteFile(resourcesDir + "/sounds/suono3.wav", CancelTone());
}

}  // namespace mk
