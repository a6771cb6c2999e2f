// Build and run: g++ -std=c++20 -O2 -Wall -Wextra tools/soundgen/soundgen.cpp -o /tmp/soundgen && /tmp/soundgen assets/sound
//
// Synthesises every sound of the game: the UI and battle clips and the two music loops, as 16-bit
// mono 22050 Hz WAV files. Everything is computed from fixed seeds, so a rerun rewrites the same
// bytes and the sounds can be regenerated instead of hand-edited.
//
// The loops are rendered into a circular buffer whose length is a whole number of bars: a note
// that rings past the end wraps round to the start, so the last sample flows into the first one
// and SDL_mixer can repeat the file without a click.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Frames per second. Durations, phase steps and filter coefficients are derived from it, and
// writeWav puts it in the header. Half of it, 11025 Hz, has to stay above kMaxPartialHz.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// Partials above this are left out so that nothing folds back below the Nyquist limit.
constexpr double kMaxPartialHz = 10000.0;

using Buffer = std::vector<float>;

// Rounds to the nearest frame, so 0.004 s is 88.2 and becomes 88. The result is unsigned, so the
// time must not be negative.
std::size_t frames(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }
// Equal temperament around note 69 = 440 Hz: twelve steps double the pitch, so note 81 gives 880
// Hz. Taking a double allows notes between the keys, which makeLose uses for a slide of one and a
// half semitones.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// xorshift32: tiny, and unlike the standard distributions it gives the same numbers everywhere.
class Rng {
public:
    // A xorshift state of zero would stay zero for good, so a zero seed is swapped for a nonzero
    // constant.
    explicit Rng(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    // The state is never zero and at most 2^32 - 1, so the result lies strictly between 0 and 1.
    // makeSparkle relies on it staying below 1 when it turns it into a table index.
    double uniform() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 4294967296.0;
    }
    double bipolar() { return uniform() * 2.0 - 1.0; }

private:
    std::uint32_t state_;
};

// Attack and release are linear ramps, decay is exponential towards the sustain level
// (`decay` is the time it takes to get most of the way there).
struct Adsr {
    // Attack, decay and release are in seconds; sustain is a level relative to the attack's peak
    // of 1. The braced lists further down fill the fields in this order, so reordering them would
    // silently change every instrument.
    double attack = 0.005;
    double decay = 0.2;
    double sustain = 0.7;
    double release = 0.1;

    // Level while the note is held. The decay closes all but exp(-4), about 2 %, of the gap to
    // sustain by the time x equals decay.
    double held(double t) const {
        if (t < attack) return t / attack;
        const double x = t - attack;
        return sustain + (1.0 - sustain) * std::exp(-4.0 * x / decay);
    }
    // Full envelope, with `gate` the time at which the note is let go. The release starts from
    // held(gate), so a note shorter than its attack fades from the level it had reached: attack
    // 0.02 with gate 0.01 releases from 0.5, without a jump.
    double at(double t, double gate) const {
        if (t < 0.0) return 0.0;
        if (t < gate) return held(t);
        const double r = t - gate;
        // Also keeps a release of zero from reaching the division below.
        if (r >= release) return 0.0;
        // The factor is squared on return, so halfway through the release the level is a quarter
        // of what it was at the gate.
        const double k = 1.0 - r / release;
        return held(gate) * k * k;
    }
};

// RBJ biquad, transposed direct form II.
class Biquad {
public:
    enum class Kind { Lowpass, Highpass, Bandpass };
    Biquad(Kind kind, double hz, double q) : kind_(kind) { tune(hz, q); }

    // Replaces only the coefficients and leaves the state z1_ and z2_ alone, so noise() can call
    // it for every sample and sweep the filter without restarting it. q must be positive.
    void tune(double hz, double q) {
        // At half the sample rate sin(w) reaches zero and beyond it turns negative, which would
        // make the filter unstable. The upper clamp is 9922.5 Hz.
        hz = std::clamp(hz, 10.0, kRate * 0.45);
        const double w = kTwoPi * hz / kRate;
        const double c = std::cos(w);
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        switch (kind_) {
        case Kind::Lowpass: b0_ = (1.0 - c) / 2.0; b1_ = 1.0 - c; b2_ = b0_; break;
        case Kind::Highpass: b0_ = (1.0 + c) / 2.0; b1_ = -(1.0 + c); b2_ = b0_; break;
        // This form has a gain of 1 at the centre frequency for any q, so a higher q narrows the
        // band and lets less of the noise through in total.
        case Kind::Bandpass: b0_ = alpha; b1_ = 0.0; b2_ = -alpha; break;
        }
        // Dividing by a0 here saves run() from doing it for every sample.
        b0_ /= a0; b1_ /= a0; b2_ /= a0;
        a1_ = -2.0 * c / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    // The order of the updates matters: z1_ must take the old z2_, and both need the y computed
    // from the old z1_.
    double run(double x) {
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    Kind kind_;
    // The state starts at zero, so a new filter begins from silence.
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

enum class Wave { Sine, Triangle, Square, Saw };

// One band-limited cycle value at `phase` (radians). `bright` in (0,1] tilts the upper partials
// down, a cheap stand-in for a low-pass filter that can move per sample.
double wave(Wave w, double phase, double hz, double bright) {
    // A sine has no upper partials, so hz and bright play no part in it.
    if (w == Wave::Sine) return std::sin(phase);
    // As many partials as fit under the limit: 440 Hz gets 22, the highest at 9680 Hz. From 250 Hz
    // downwards the cap of 40 holds, and a pitch above the limit still gets its fundamental. hz
    // must be positive.
    const int count = std::clamp(static_cast<int>(kMaxPartialHz / hz), 1, 40);
    // sin(k*phase) by the Chebyshev recurrence: one sin/cos per sample instead of one per partial.
    const double s1 = std::sin(phase);
    // sin((k+1)p) = 2 cos(p) sin(kp) - sin((k-1)p), started from sin(0) = 0 and sin(p). The
    // recurrence has to step through every k, including the even ones that square and triangle
    // leave out.
    const double twoCos = 2.0 * std::cos(phase);
    double prev = 0.0, cur = s1, sum = 0.0, tilt = 1.0;
    for (int k = 1; k <= count; ++k) {
        switch (w) {
        case Wave::Saw: sum += cur * tilt / k; break;
        case Wave::Square: if (k % 2) sum += cur * tilt / k; break;
        // Odd partials with alternating signs over k squared: 1, -1/9, 1/25 and so on.
        case Wave::Triangle: if (k % 2) sum += cur * tilt * ((k / 2) % 2 ? -1.0 : 1.0) / (double(k) * k); break;
        case Wave::Sine: break;
        }
        // Partial k ends up weighted by bright to the power k - 1, so with bright at 0.5 the third
        // partial is at a quarter of its normal strength.
        tilt *= bright;
        const double next = twoCos * cur - prev;
        prev = cur;
        cur = next;
    }
    // With bright at 1 and many partials the raw sums peak near pi/2 for the saw, pi/4 for the
    // square and pi squared over 8 for the triangle. The factors bring these to roughly 0.94, 0.71
    // and 1.
    switch (w) {
    case Wave::Saw: return sum * 0.6;
    case Wave::Square: return sum * 0.9;
    case Wave::Triangle: return sum * 8.0 / (kPi * kPi);
    case Wave::Sine: break;
    }
    return sum;
}

// A pitched note: everything the melodic instruments need.
struct Tone {
    Wave wave = Wave::Sine;
    double hz = 440.0;
    // Seconds until the release begins; the rendered note lasts gate plus env.release.
    double gate = 0.2;
    Adsr env;
    double bright = 0.7;       // partial tilt at the attack...
    double brightEnd = 0.7;    // ...moving to this one...
    double brightTime = 0.2;   // ...over this many seconds
    double glideTo = 0.0;      // end pitch of a slide, 0 for none
    double glideTime = 0.1;
    double vibratoHz = 0.0;
    double vibratoDepth = 0.0; // semitones
    // Seconds before the vibrato starts; render() then fades it in over another 0.2 s.
    double vibratoDelay = 0.15;
    double detuneCents = 0.0;  // a second, detuned oscillator thickens pads and leads
    // Level of that sine, added on top of the oscillators without scaling them down, so the sum
    // can go past 1.
    double sub = 0.0;          // a sine one octave below
};

// Renders one note sample by sample: pitch first, then brightness, then the oscillators at their
// present phases, then the envelope. The phases advance last, so the first sample is taken at
// phase zero and the note starts without a step.
Buffer render(const Tone& t) {
    Buffer out(frames(t.gate + t.env.release) + 1);
    double phase = 0.0, phase2 = 0.0, phaseSub = 0.0;
    // Cents to a frequency ratio: 7 cents is about 1.004.
    const double detune = std::pow(2.0, t.detuneCents / 1200.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double time = double(i) / kRate;
        double hz = t.hz;
        if (t.glideTo > 0.0) {
            const double k = std::min(1.0, time / t.glideTime);
            // Interpolates the ratio, so the slide is even in semitones: going from note 60 to 84
            // in 0.8 s it passes 72 at 0.4 s. After glideTime the pitch stays at glideTo.
            hz = t.hz * std::pow(t.glideTo / t.hz, k);
        }
        if (t.vibratoHz > 0.0 && time > t.vibratoDelay) {
            // The depth grows from zero and the sine starts at zero when the delay ends, so the
            // pitch does not jump as the vibrato sets in.
            const double depth = t.vibratoDepth * std::min(1.0, (time - t.vibratoDelay) / 0.2);
            hz *= std::pow(2.0, depth * std::sin(kTwoPi * t.vibratoHz * (time - t.vibratoDelay)) / 12.0);
        }
        const double k = std::min(1.0, time / t.brightTime);
        const double bright = t.bright + (t.brightEnd - t.bright) * k;
        double v = wave(t.wave, phase, hz, bright);
        // Averaging keeps the pair at the level of one oscillator. Both start in phase and then
        // drift apart, which gives a slow beat: 8 cents at 880 Hz is about 4 Hz.
        if (t.detuneCents != 0.0) v = 0.5 * (v + wave(t.wave, phase2, hz * detune, bright));
        if (t.sub > 0.0) v += t.sub * std::sin(phaseSub);
        out[i] = static_cast<float>(v * t.env.at(time, t.gate));
        // The phase is accumulated from the present pitch. Computing it as hz times time would
        // make it leap whenever a glide or vibrato changes hz. The wrap keeps the number small and
        // is inaudible, as the waves repeat every two pi.
        phase = std::fmod(phase + kTwoPi * hz / kRate, kTwoPi);
        phase2 = std::fmod(phase2 + kTwoPi * hz * detune / kRate, kTwoPi);
        // Advancing by pi where the others use two pi gives half the frequency. It needs its own
        // accumulator, because halving the wrapped `phase` would jump at each wrap.
        phaseSub = std::fmod(phaseSub + kPi * hz / kRate, kTwoPi);
    }
    return out;
}

// Electric piano: two-operator FM whose index falls after the hammer strike.
Buffer epiano(double hz, double gate) {
    // With sustain at zero the note dies away even while held; the 0.18 s release only shortens
    // what is left.
    const Adsr env{0.003, 1.2, 0.0, 0.18};
    Buffer out(frames(gate + env.release) + 1);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // The index falls from 1.65 towards 0.25, so the tone is bright at the strike and close to
        // a plain sine later. The modulator runs at the carrier's own frequency, which keeps the
        // added partials harmonic.
        const double index = 0.25 + 1.4 * std::exp(-t * 7.0);
        const double mod = index * std::sin(kTwoPi * hz * t);
        double v = std::sin(kTwoPi * hz * t + mod);
        // A short seventh-harmonic ping, left out from about 1429 Hz upwards, where it would pass
        // the partial limit.
        if (hz * 7.0 < kMaxPartialHz) v += 0.12 * std::sin(kTwoPi * hz * 7.0 * t) * std::exp(-t * 40.0);
        out[i] = static_cast<float>(v * env.at(t, gate));
    }
    return out;
}

// Struck metal: inharmonic partials, each with its own decay.
struct Partial { double ratio, gain, decay; };
// Sums the sines of the listed ratios to `hz`. A partial's decay is a rate per second, not a time
// as in Adsr: 6 means it falls to 1/e in a sixth of a second, and larger values die faster.
Buffer bell(double hz, double length, std::initializer_list<Partial> partials) {
    Buffer out(frames(length) + 1);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        double v = 0.0;
        for (const Partial& p : partials) {
            // Drops single partials and keeps the rest. In makeEquip the ratio 5.40 sounds at
            // about 7120 Hz on note 88 but is skipped on note 95, where it would reach about 10670
            // Hz.
            if (hz * p.ratio >= kMaxPartialHz) continue;
            v += p.gain * std::sin(kTwoPi * hz * p.ratio * t) * std::exp(-t * p.decay);
        }
        const double attack = std::min(1.0, t / 0.0015);
        // Fades the last 20 ms to zero. The final frame can fall slightly after `length` through
        // rounding, hence the clamp at zero below.
        const double tail = std::min(1.0, (length - t) / 0.02);
        out[i] = static_cast<float>(v * attack * std::max(0.0, tail));
    }
    return out;
}

// Filtered noise with a moving filter; `shape` gives the amplitude over normalised time 0..1.
Buffer noise(std::uint32_t seed, double length, Biquad::Kind kind, double hzStart, double hzEnd, double q,
             const std::function<double(double)>& shape) {
    // The generator is local and seeded by the caller, so a given seed yields the same burst
    // regardless of what was rendered before it.
    Rng rng(seed);
    Biquad filter(kind, hzStart, q);
    Buffer out(frames(length) + 1);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Runs from exactly 0 to exactly 1. `length` must be at least one frame long, otherwise
        // this divides zero by zero.
        const double u = double(i) / (out.size() - 1);
        // A geometric sweep, even in octaves: from 300 to 2600 Hz it passes about 883 Hz halfway.
        // Both ends must be positive.
        filter.tune(hzStart * std::pow(hzEnd / hzStart, u), q);
        // The shape is applied after the filter, so the filter's ringing cannot blur the attack or
        // outlast the end.
        out[i] = static_cast<float>(filter.run(rng.bipolar()) * shape(u));
    }
    return out;
}

// Builds a shape for noise(). `length` must be the same value noise() gets, since the shape turns
// normalised time back into seconds with it. `decay` is the time to fall to 1/e. The values are
// captured by copy, so the function outlives this call.
std::function<double(double)> percussive(double length, double decay, double attack = 0.001) {
    return [=](double u) {
        const double t = u * length;
        const double a = std::min(1.0, t / attack);
        const double end = std::min(1.0, (length - t) / 0.01);
        return a * std::exp(-t / decay) * std::max(0.0, end);
    };
}

// ---- drums

Buffer kick(double startHz = 150.0, double endHz = 45.0, double length = 0.35) {
    // The body is a sine whose pitch drops quickly to endHz: with the defaults it starts at 150 Hz
    // and is near 84 Hz after 35 ms. The phase is accumulated because the pitch moves.
    Buffer out(frames(length) + 1);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double hz = endHz + (startHz - endHz) * std::exp(-t / 0.035);
        phase += kTwoPi * hz / kRate;
        const double amp = std::min(1.0, t / 0.0015) * std::exp(-t / 0.12) * std::max(0.0, std::min(1.0, (length - t) / 0.02));
        out[i] = static_cast<float>(std::sin(phase) * amp);
    }
    const Buffer click = noise(11, 0.006, Biquad::Kind::Highpass, 3000, 3000, 0.7, percussive(0.006, 0.002));
    // The click is written without a bounds check against `out`, so `length` must not be shorter
    // than the click's 6 ms.
    for (std::size_t i = 0; i < click.size(); ++i) out[i] += 0.25f * click[i];
    return out;
}

// Noise for the wires plus two short sines for the drum's body. The noise fades with a 55 ms
// constant and the body with 30 ms, so the pitch is heard only at the strike.
Buffer snare(std::uint32_t seed, double length = 0.22) {
    Buffer out = noise(seed, length, Biquad::Kind::Highpass, 1800, 1200, 0.7, percussive(length, 0.055));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double body = (std::sin(kTwoPi * 185.0 * t) + 0.5 * std::sin(kTwoPi * 330.0 * t)) * std::exp(-t / 0.03);
        // Only the body needs an attack ramp here; the noise already has one from percussive().
        out[i] = static_cast<float>(out[i] * 1.2 + 0.6 * body * std::min(1.0, t / 0.001));
    }
    return out;
}

Buffer clap(std::uint32_t seed) {
    constexpr double length = 0.25;
    return noise(seed, length, Biquad::Kind::Bandpass, 1300, 1100, 1.4, [](double u) {
        const double t = u * length;
        double a = 0.0;
        // Three bursts 11 ms apart imitate several hands. Taking the maximum instead of the sum
        // keeps the envelope at or below 1 where they overlap.
        for (double at : {0.0, 0.011, 0.022}) {
            if (t >= at) a = std::max(a, std::exp(-(t - at) / 0.006));
        }
        // The longer tail starts with the third burst at 0.6 of its level and takes over about 3
        // ms later, when the burst has dropped below it.
        if (t >= 0.022) a = std::max(a, 0.6 * std::exp(-(t - 0.022) / 0.07));
        return a * std::min(1.0, (length - t) / 0.01);
    });
}

Buffer hat(std::uint32_t seed, double decay) {
    // Six time constants, by which point the level is down to about 0.25 %, so the end of the
    // buffer cuts off nothing audible.
    const double length = decay * 6.0;
    return noise(seed, length, Biquad::Kind::Highpass, 7000, 7000, 0.8, percussive(length, decay));
}

Buffer crash(std::uint32_t seed) {
    constexpr double length = 1.6;
    return noise(seed, length, Biquad::Kind::Highpass, 3500, 5000, 0.6, percussive(length, 0.45, 0.003));
}

// ---- mixing

// A mono bus. A looping bus wraps everything written past its end round to the start.
class Bus {
public:
    Bus(std::size_t length, bool loop) : data_(length, 0.0f), loop_(loop) {}

    // Mixes a voice in by addition, so voices can be placed in any sequence in time. Nothing is
    // clipped here: sums and gains above 1 are fine, because finishClip or finishLoop scales the
    // result afterwards.
    void add(std::size_t at, const Buffer& voice, double gain) {
        for (std::size_t i = 0; i < voice.size(); ++i) {
            std::size_t pos = at + i;
            if (pos >= data_.size()) {
                // A one-shot bus drops whatever rings past its end. Positions only grow, so the
                // first one outside ends the work.
                if (!loop_) break;
                // The modulo also covers a voice that starts past the end, such as a late echo, or
                // one longer than the whole loop.
                pos %= data_.size();
            }
            data_[pos] += static_cast<float>(voice[i] * gain);
        }
    }
    void addSeconds(double at, const Buffer& voice, double gain) { add(frames(at), voice, gain); }
    // A fading echo: `taps` repeats, each `delay` frames later and `feedback` times quieter.
    void addEcho(std::size_t at, const Buffer& voice, double gain, std::size_t delay, double feedback, int taps) {
        // The dry voice goes first, then the repeats. With gain 0.2 and feedback 0.3 the three
        // echoes come at 0.06, 0.018 and 0.0054.
        add(at, voice, gain);
        double g = gain;
        for (int k = 1; k <= taps; ++k) {
            g *= feedback;
            add(at + k * delay, voice, g);
        }
    }
    // The makers return this by value, so the clip gets its own copy before the local Bus is
    // destroyed.
    Buffer& data() { return data_; }

private:
    Buffer data_;
    bool loop_;
};

double peakOf(const Buffer& b) {
    double p = 0.0;
    for (float s : b) p = std::max(p, double(std::fabs(s)));
    return p;
}

// Scales the largest sample to peakDb relative to full scale; -3 dB puts it at about 0.708. A
// silent or empty buffer is left as it is, since there is no peak to divide by.
void normalise(Buffer& b, double peakDb) {
    const double peak = peakOf(b);
    if (peak <= 0.0) return;
    const double g = std::pow(10.0, peakDb / 20.0) / peak;
    for (float& s : b) s = static_cast<float>(s * g);
}

// A clip must start and end on silence; a loop only needs no DC so the seam sits on the axis.
void finishClip(Buffer& b) {
    const std::size_t fade = std::min<std::size_t>(b.size(), frames(0.004));
    // Walks back from the end: the last sample is multiplied by 0 and the gain rises over 88
    // frames. Only the end is treated, so silence at the start has to come from the voices' own
    // attacks. Scaling follows the fade so that the final peak is the one measured.
    for (std::size_t i = 0; i < fade; ++i) b[b.size() - 1 - i] *= static_cast<float>(double(i) / fade);
    normalise(b, -3.0);
}

// Music also goes through a gentle tanh saturation: it rounds off the drum peaks so the loop
// sits louder on a phone speaker, and being memoryless it leaves the seam alone.
void finishLoop(Buffer& b) {
    // The average of the whole loop is its DC offset. The buffer must not be empty.
    double mean = 0.0;
    for (float s : b) mean += s;
    mean /= double(b.size());
    for (float& s : b) s = static_cast<float>(s - mean);
    // Brings the peak to 1 first, so the saturation below acts equally hard however loud the mix
    // was.
    normalise(b, 0.0);
    constexpr double drive = 1.5;
    // Dividing by tanh(1.5), about 0.905, maps a full-scale sample back to 1. Quiet samples gain
    // about 1.66 times, or 4.4 dB, so the loop gets denser without a higher peak.
    for (float& s : b) s = static_cast<float>(std::tanh(drive * s) / std::tanh(drive));
    normalise(b, -3.0);
}

bool writeWav(const std::filesystem::path& path, const Buffer& b) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    // WAV numbers are little-endian. Writing them byte by byte gives the same file on any host.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff)); };
    auto u16 = [&](std::uint16_t v) { out.put(static_cast<char>(v & 0xff)); out.put(static_cast<char>(v >> 8)); };
    const std::uint32_t bytes = static_cast<std::uint32_t>(b.size() * 2);
    // The RIFF size leaves out its own first 8 bytes, so it is the remaining 36 bytes of the
    // 44-byte header plus the samples.
    out.write("RIFF", 4); u32(36 + bytes); out.write("WAVE", 4);
    // The format block: 16 bytes long, PCM, one channel, sample rate, bytes per second, 2 bytes
    // per frame, 16 bits per sample.
    out.write("fmt ", 4); u32(16); u16(1); u16(1); u32(kRate); u32(kRate * 2); u16(2); u16(16);
    out.write("data", 4); u32(bytes);
    for (float s : b) {
        // Clamping comes before the conversion, so an overshoot flattens at full scale and does
        // not wrap to the opposite sign. Scaling by 32767 keeps both sides symmetric; -32768 is
        // not used.
        const long v = std::lround(std::clamp(double(s), -1.0, 1.0) * 32767.0);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return bool(out);
}

// What we can check without listening: level, finiteness, and for loops how the last sample
// meets the first compared with the ordinary sample-to-sample steps of the music.
bool report(const std::string& name, const Buffer& b, bool loop) {
    bool finite = true;
    double sum = 0.0, peak = 0.0;
    for (float s : b) {
        // Needed besides the peak test, because std::max keeps the old peak when it is compared
        // with a NaN.
        finite = finite && std::isfinite(s);
        sum += double(s) * s;
        peak = std::max(peak, double(std::fabs(s)));
    }
    const double rms = std::sqrt(sum / double(b.size()));
    std::printf("%-16s %6.2f s  peak %6.2f dBFS  rms %6.2f dBFS", name.c_str(), double(b.size()) / kRate,
                20.0 * std::log10(peak), 20.0 * std::log10(rms));
    // A silent buffer fails too, since its peak is 0.
    bool ok = finite && peak <= 1.0 && peak > 0.0;
    if (loop) {
        std::vector<double> steps;
        for (std::size_t i = 1; i < b.size(); ++i) steps.push_back(std::fabs(double(b[i]) - b[i - 1]));
        std::sort(steps.begin(), steps.end());
        // The 99th percentile, not the maximum, so that a few hard drum attacks cannot excuse a
        // click at the seam. This needs at least two samples.
        const double typical = steps[steps.size() * 99 / 100];
        const double seam = std::fabs(double(b.front()) - b.back());
        std::printf("  seam step %.4f (99th pct step %.4f)", seam, typical);
        ok = ok && seam <= typical;
    } else {
        std::printf("  first %.4f last %.4f", double(b.front()), double(b.back()));
        // finishClip sets the last sample to zero, so the end gets the tighter limit; the start
        // depends on the voices and is allowed a little more.
        ok = ok && std::fabs(b.front()) < 0.05 && std::fabs(b.back()) < 0.01;
    }
    std::printf("%s\n", ok ? "" : "  <-- CHECK");
    return ok;
}

// ---- clips

Buffer makeClick() {
    Bus bus(frames(0.09), false);
    Tone t;
    t.hz = 1900.0; t.glideTo = 1100.0; t.glideTime = 0.03; t.gate = 0.01;
    t.env = {0.001, 0.035, 0.0, 0.05};
    bus.add(0, render(t), 0.8);
    // Copies the glide time, gate and envelope as well, so the lower layer moves and stops
    // together with the upper one.
    Tone body = t;
    body.hz = 700.0; body.glideTo = 500.0; body.wave = Wave::Triangle;
    bus.add(0, render(body), 0.35);
    bus.add(0, noise(3, 0.008, Biquad::Kind::Highpass, 4000, 4000, 0.7, percussive(0.008, 0.002)), 0.3);
    return bus.data();
}

Buffer makeEquip() {
    Bus bus(frames(0.75), false);
    // `auto` makes this an initializer_list whose array lives as long as the variable, so both
    // bells can share it.
    const auto partials = {Partial{1.0, 1.0, 6.0}, Partial{2.76, 0.45, 10.0}, Partial{5.40, 0.2, 18.0}, Partial{2.0, 0.15, 8.0}};
    bus.add(0, bell(midiHz(88), 0.7, partials), 0.8);                // E6
    bus.addSeconds(0.06, bell(midiHz(95), 0.65, partials), 0.55);     // B6
    bus.add(0, noise(5, 0.012, Biquad::Kind::Highpass, 5000, 5000, 0.7, percussive(0.012, 0.003)), 0.5);
    Tone clack;
    clack.hz = 320.0; clack.glideTo = 220.0; clack.glideTime = 0.04; clack.gate = 0.01; clack.env = {0.001, 0.05, 0.0, 0.04};
    bus.add(0, render(clack), 0.35);
    return bus.data();
}

// The chat game: a soft two-note "bloop" as a bubble goes out, a light tick-and-chime as an answer
// is picked.
Buffer makeChatSend() {
    Bus bus(frames(0.22), false);
    Tone a;
    a.hz = midiHz(76); a.glideTo = midiHz(83); a.glideTime = 0.05; a.gate = 0.05; a.wave = Wave::Triangle;
    a.env = {0.003, 0.06, 0.0, 0.06};
    bus.add(0, render(a), 0.7);
    Tone b = a;
    // `b` inherits the first note's glide, so the target has to be replaced as well. Setting it to
    // the note's own pitch makes the slide a steady tone.
    b.hz = midiHz(88); b.glideTo = midiHz(88);
    bus.addSeconds(0.06, render(b), 0.4);
    return bus.data();
}

Buffer makeChatPick() {
    Bus bus(frames(0.45), false);
    const auto partials = {Partial{1.0, 1.0, 8.0}, Partial{3.0, 0.25, 14.0}};
    bus.add(0, noise(17, 0.01, Biquad::Kind::Highpass, 5000, 5000, 0.7, percussive(0.01, 0.003)), 0.35);
    bus.addSeconds(0.01, bell(midiHz(84), 0.4, partials), 0.45);  // C6
    bus.addSeconds(0.07, bell(midiHz(91), 0.35, partials), 0.3);  // G6
    return bus.data();
}

// Scatters short bells over the bus from `start` on, each note `spacing` seconds after the
// previous one plus up to 10 ms of jitter. Three random numbers are drawn per note, in the order
// pitch, gain, jitter; adding or moving a draw changes all the notes after it.
void makeSparkle(Bus& bus, double start, int count, double spacing, std::uint32_t seed, double gain) {
    Rng rng(seed);
    const int scale[] = {96, 98, 100, 103, 105, 108};  // C7 pentatonic
    for (int i = 0; i < count; ++i) {
        const int note = scale[static_cast<int>(rng.uniform() * 6) % 6];
        // The trend falls to a little above 0.4 of `gain` at the last note, and each note is also
        // scaled by a random 0.7 to 1. With seven notes the last one's trend is 1 - 0.6 x 6/7,
        // about 0.49.
        const double g = gain * (1.0 - 0.6 * i / double(count)) * (0.7 + 0.3 * rng.uniform());
        bus.addSeconds(start + i * spacing + rng.uniform() * 0.01,
                       bell(midiHz(note), 0.22, {Partial{1.0, 1.0, 18.0}, Partial{2.0, 0.25, 30.0}}), g);
    }
}

Buffer makeForge() {
    Bus bus(frames(1.0), false);
    bus.add(0, noise(7, 0.55, Biquad::Kind::Bandpass, 300, 2600, 1.1, [](double u) {
        // The squared sine is zero at both ends, so the whoosh needs no separate fades. The
        // exponent 0.8 moves its peak forward from the middle to about 42 % of the length.
        const double w = std::sin(kPi * std::pow(u, 0.8));
        return w * w;
    }), 2.2);
    bus.addSeconds(0.05, noise(8, 0.4, Biquad::Kind::Bandpass, 800, 4000, 2.0, [](double u) {
        const double w = std::sin(kPi * u);
        return w * w * w;
    }), 0.9);
    makeSparkle(bus, 0.3, 7, 0.05, 21, 0.5);
    return bus.data();
}

Buffer makeLevelUp() {
    Bus bus(frames(1.4), false);
    const int notes[] = {72, 76, 79, 84};
    // The four notes start 80 ms apart, at 0 to 0.24 s, which makes the chord at 0.32 s the next
    // step of the same rhythm.
    for (int i = 0; i < 4; ++i) {
        Tone t;
        t.wave = Wave::Triangle; t.hz = midiHz(notes[i]); t.gate = 0.1; t.env = {0.004, 0.25, 0.3, 0.2};
        t.sub = 0.0;
        bus.addSeconds(i * 0.08, render(t), 0.5);
        bus.addSeconds(i * 0.08, bell(midiHz(notes[i] + 12), 0.3, {Partial{1.0, 1.0, 14.0}}), 0.15);
    }
    for (int n : {84, 88, 91}) {
        Tone t;
        t.wave = Wave::Square; t.hz = midiHz(n); t.gate = 0.45; t.env = {0.01, 0.5, 0.4, 0.5};
        t.bright = 0.6; t.brightEnd = 0.3; t.brightTime = 0.6; t.vibratoHz = 5.5; t.vibratoDepth = 0.08; t.vibratoDelay = 0.2;
        bus.addSeconds(0.32, render(t), 0.22);
    }
    makeSparkle(bus, 0.4, 8, 0.07, 33, 0.3);
    return bus.data();
}

Buffer makeReward() {
    Bus bus(frames(0.85), false);
    const double starts[] = {0.0, 0.09, 0.17, 0.26};
    const int shift[] = {0, 2, -1, 3};
    const double gains[] = {1.0, 0.8, 0.9, 0.75};
    // Each chime is a pair of notes five semitones apart. `shift` moves both, so the interval
    // stays while the pitch varies, and the uneven starts keep the four from sounding mechanical.
    for (int i = 0; i < 4; ++i) {
        Tone lo;
        // The gate equals the 0.045 s offset of the second note, so the low note lets go just as
        // the high one enters.
        lo.wave = Wave::Square; lo.hz = midiHz(95 + shift[i]); lo.gate = 0.045; lo.bright = 0.5; lo.brightEnd = 0.5;
        lo.env = {0.001, 0.05, 0.8, 0.005};
        Tone hi = lo;
        hi.hz = midiHz(100 + shift[i]); hi.gate = 0.05; hi.env = {0.001, 0.25, 0.0, 0.25};
        bus.addSeconds(starts[i], render(lo), 0.45 * gains[i]);
        bus.addSeconds(starts[i] + 0.045, render(hi), 0.45 * gains[i]);
        // Only the second and third partials: the square note `hi` already supplies the
        // fundamental.
        bus.addSeconds(starts[i] + 0.045, bell(midiHz(100 + shift[i]), 0.3, {Partial{2.0, 0.3, 16.0}, Partial{3.0, 0.15, 22.0}}), 0.3 * gains[i]);
    }
    return bus.data();
}

Buffer makeHit() {
    Bus bus(frames(0.32), false);
    bus.add(0, kick(170.0, 55.0, 0.3), 1.0);
    bus.add(0, noise(13, 0.09, Biquad::Kind::Lowpass, 2500, 900, 0.8, percussive(0.09, 0.025)), 0.9);
    return bus.data();
}

// A folder flung across the room: a short rising whoosh.
Buffer makeShot() {
    Bus bus(frames(0.3), false);
    bus.add(0, noise(23, 0.26, Biquad::Kind::Bandpass, 700, 3400, 1.3, [](double u) {
        // Zero at both ends and loudest in the middle, where the sweep passes about 1540 Hz.
        const double w = std::sin(kPi * u);
        return w * w;
    }), 0.7);
    return bus.data();
}

// The layers of makeHit made longer, with a falling band of noise and an inharmonic bell on top,
// so a critical hit still reads as a hit.
Buffer makeCrit() {
    Bus bus(frames(0.65), false);
    bus.add(0, kick(200.0, 45.0, 0.4), 1.0);
    bus.add(0, noise(17, 0.12, Biquad::Kind::Lowpass, 3000, 1000, 0.8, percussive(0.12, 0.035)), 1.0);
    bus.add(0, noise(18, 0.16, Biquad::Kind::Bandpass, 7000, 1800, 1.5, [](double u) {
        // The square root pulls the peak forward to a quarter of the length, 40 ms in, close to
        // the kick's attack.
        const double w = std::sin(kPi * std::pow(u, 0.5));
        return w * w;
    }), 1.6);
    bus.addSeconds(0.02, bell(880.0, 0.6, {Partial{1.0, 1.0, 7.0}, Partial{2.41, 0.6, 10.0}, Partial{3.93, 0.35, 14.0}}), 0.35);
    return bus.data();
}

// A contract signed: a stamp's thud, then a bright chord with sparkle.
Buffer makeRing() {
    Bus bus(frames(1.5), false);
    bus.add(0, kick(120.0, 48.0, 0.25), 1.0);
    bus.add(0, noise(31, 0.06, Biquad::Kind::Lowpass, 1800, 600, 0.8, percussive(0.06, 0.02)), 0.8);
    const int chord[] = {76, 80, 83, 88};
    // The chord is strummed from 0.18 to 0.33 s, after most of the thud has faded, and the sparkle
    // follows at 0.35 s.
    for (int i = 0; i < 4; ++i)
        bus.addSeconds(0.18 + i * 0.05, bell(midiHz(chord[i]), 0.9, {Partial{1.0, 1.0, 5.0}, Partial{2.0, 0.4, 9.0}, Partial{3.01, 0.2, 14.0}}), 0.35);
    makeSparkle(bus, 0.35, 9, 0.06, 51, 0.3);
    return bus.data();
}

// An awakening: a rising shimmer that opens into a sustained glow.
Buffer makeAwake() {
    Bus bus(frames(1.4), false);
    bus.add(0, noise(37, 0.9, Biquad::Kind::Bandpass, 500, 6000, 1.4, [](double u) {
        // The exponent 1.6 delays the peak to about 65 % of the length, near 0.58 s, so the swell
        // leans towards the chord at 0.8 s.
        const double w = std::sin(kPi * std::pow(u, 1.6));
        return w * w;
    }), 0.8);
    Tone rise;
    // The glide takes 0.8 s and arrives on note 84 just as the bell chord with that same lowest
    // note is struck.
    rise.wave = Wave::Triangle; rise.hz = midiHz(60); rise.glideTo = midiHz(84); rise.glideTime = 0.8;
    rise.gate = 0.85; rise.env = {0.05, 0.3, 0.7, 0.4}; rise.sub = 0.0;
    bus.add(0, render(rise), 0.35);
    for (int n : {84, 88, 91})
        bus.addSeconds(0.8, bell(midiHz(n), 0.6, {Partial{1.0, 1.0, 6.0}, Partial{2.0, 0.3, 10.0}}), 0.25);
    makeSparkle(bus, 0.85, 6, 0.07, 57, 0.25);
    return bus.data();
}

// A gift handed over: two soft rising bell notes.
Buffer makeGift() {
    Bus bus(frames(0.7), false);
    bus.add(0, bell(midiHz(84), 0.45, {Partial{1.0, 1.0, 9.0}, Partial{2.0, 0.25, 16.0}}), 0.5);
    bus.addSeconds(0.11, bell(midiHz(91), 0.5, {Partial{1.0, 1.0, 8.0}, Partial{3.0, 0.15, 18.0}}), 0.45);
    return bus.data();
}

// Returns the settings, not the sound, so makeLose can change them before rendering. The
// brightness rises during the first 60 ms, which gives the swelling attack of a horn.
Tone brass(double note, double gate) {
    Tone t;
    t.wave = Wave::Saw; t.hz = midiHz(note); t.gate = gate;
    t.env = {0.02, 0.3, 0.75, 0.15};
    t.bright = 0.35; t.brightEnd = 0.7; t.brightTime = 0.06;
    t.vibratoHz = 5.5; t.vibratoDepth = 0.12; t.vibratoDelay = 0.25;
    t.detuneCents = 6.0;
    return t;
}

Buffer makeWin() {
    Bus bus(frames(1.9), false);
    // Start in seconds, note, and gate in seconds. The last note falls at 0.87 s together with the
    // chord, drum and crash below, so moving it means moving them too.
    const struct { double at; int note; double gate; } line[] = {
        {0.0, 67, 0.1}, {0.13, 72, 0.1}, {0.26, 76, 0.1}, {0.39, 79, 0.26}, {0.72, 76, 0.12}, {0.87, 84, 0.8}};
    for (const auto& n : line) bus.addSeconds(n.at, render(brass(n.note, n.gate)), 0.45);
    for (int n : {60, 64, 67, 72}) bus.addSeconds(0.87, render(brass(n, 0.8)), 0.15);
    Tone timp;
    timp.hz = midiHz(36); timp.gate = 0.05; timp.env = {0.002, 0.6, 0.0, 0.5}; timp.sub = 0.0;
    bus.addSeconds(0.87, render(timp), 0.6);
    // The crash lasts 1.6 s and would run to 2.47 s; the 1.9 s bus cuts it, and the fade in
    // finishClip covers the cut.
    bus.addSeconds(0.87, crash(41), 0.1);
    makeSparkle(bus, 0.9, 6, 0.09, 43, 0.15);
    return bus.data();
}

Buffer makeLose() {
    Bus bus(frames(2.0), false);
    const struct { double at; int note; double gate; } line[] = {{0.0, 67, 0.26}, {0.32, 66, 0.26}, {0.64, 65, 0.26}, {0.96, 64, 0.75}};
    for (const auto& n : line) {
        Tone t = brass(n.note, n.gate);
        t.bright = 0.25; t.brightEnd = 0.45; t.env = {0.03, 0.3, 0.7, 0.2};
        t.vibratoDepth = 0.0;
        // Only the last note is held longer than 0.5 s, so it alone sags by one and a half
        // semitones and gets the wide, slow vibrato; the others stay straight.
        if (n.gate > 0.5) { t.glideTo = midiHz(n.note - 1.5); t.glideTime = 0.9; t.vibratoHz = 4.5; t.vibratoDepth = 0.35; t.vibratoDelay = 0.2; }
        bus.addSeconds(n.at, render(t), 0.5);
    }
    Tone low;
    low.wave = Wave::Triangle; low.hz = midiHz(40); low.gate = 1.3; low.env = {0.1, 0.8, 0.5, 0.4};
    bus.addSeconds(0.3, render(low), 0.35);
    return bus.data();
}

// Papers shuffled on a desk while the résumés are sorted: soft rustles under a rising drum roll.
Buffer makeChou() {
    Bus bus(frames(1.6), false);
    for (int i = 0; i < 6; ++i)
        bus.addSeconds(i * 0.21, noise(51 + std::uint32_t(i), 0.18, Biquad::Kind::Bandpass, 1800, 3600, 1.4, [](double u) {
            const double w = std::sin(kPi * u);
            return w * w;
        }), 0.5 + 0.08 * i);
    // Fourteen strokes 75 ms apart, growing from 0.12 to 0.51. A separate seed for each stroke
    // avoids the machine-gun effect of one repeated sample.
    for (int i = 0; i < 14; ++i) bus.addSeconds(0.4 + i * 0.075, snare(61 + std::uint32_t(i), 0.12), 0.12 + 0.03 * i);
    return bus.data();
}

// The new intern walks in: a bright major arpeggio with a bell on top.
Buffer makeReveal() {
    Bus bus(frames(1.1), false);
    const int notes[] = {76, 80, 83, 88};
    for (int i = 0; i < 4; ++i)
        bus.addSeconds(i * 0.07, bell(midiHz(notes[i]), 0.5, {Partial{1.0, 1.0, 8.0}, Partial{2.0, 0.3, 12.0}}), 0.45);
    // Struck where a fifth note of the arpeggio would fall, four steps of 0.07 s in. The bus ends
    // before the crash does, so finishClip's fade closes it.
    bus.addSeconds(0.28, crash(71), 0.12);
    makeSparkle(bus, 0.3, 6, 0.06, 73, 0.25);
    return bus.data();
}

// A promotion: two brass steps up and a held chord.
Buffer makePromote() {
    Bus bus(frames(1.5), false);
    bus.addSeconds(0.0, render(brass(67, 0.12)), 0.45);
    bus.addSeconds(0.15, render(brass(72, 0.12)), 0.45);
    // Three entries 0.15 s apart: two single notes, then the chord. The 0.15 s release lets each
    // single note overlap the next entry.
    for (int n : {72, 76, 79, 84}) bus.addSeconds(0.3, render(brass(n, 0.7)), 0.2);
    makeSparkle(bus, 0.35, 7, 0.07, 81, 0.25);
    return bus.data();
}

// ---- music

// Beat grid of a loop: an exact whole number of frames per beat keeps every bar sample-aligned.
struct Grid {
    int bpm;
    // 13230 frames per beat at 100 bpm and 9450 at 140. Finer positions are rounded one by one
    // from the loop's start, so errors do not add up: a quarter beat at 140 is 2362.5 and becomes
    // 2363.
    std::size_t frame(double beat) const { return static_cast<std::size_t>(std::lround(beat * (60.0 * kRate / bpm))); }
    double seconds(double beats) const { return beats * 60.0 / bpm; }
};

// Start and length in beats, counted from the start of the loop.
struct Note { double beat; int midi; double beats; };

// Relaxed office pop in F, 100 bpm, six bars: Fmaj7 | Em7 A7 | Dm7 | Gm7 | Bbmaj7 | C7sus4 C7.
Buffer makeMenuLoop() {
    const Grid g{100};
    constexpr int beats = 24;
    Bus bus(g.frame(beats), true);

    struct Half { std::vector<int> chord; int root; };
    // Twelve entries of two beats each fill the 24 beats; a different number would leave a gap or
    // wrap onto the start.
    const std::vector<Half> halves = {
        {{53, 57, 60, 64}, 41}, {{53, 57, 60, 64}, 41}, {{52, 55, 59, 62}, 40}, {{55, 57, 61, 64}, 45},
        {{53, 57, 60, 62}, 38}, {{53, 57, 60, 62}, 38}, {{53, 55, 58, 62}, 43}, {{53, 55, 58, 62}, 43},
        {{53, 57, 58, 62}, 46}, {{53, 57, 58, 62}, 46}, {{53, 55, 58, 60}, 36}, {{52, 55, 58, 60}, 36}};

    for (std::size_t h = 0; h < halves.size(); ++h) {
        const double at = h * 2.0;
        const Half& half = halves[h];
        // Keys: a hit on the beat and a lighter one pushed onto the "and" of the next.
        for (int n : half.chord) {
            bus.add(g.frame(at), epiano(midiHz(n), g.seconds(0.9)), 0.16);
            bus.add(g.frame(at + 1.5), epiano(midiHz(n), g.seconds(0.4)), 0.11);
        }
        // Pad under everything, one soft swell per half bar.
        for (int n : half.chord) {
            Tone pad;
            // The gate and release together last 1.49 s against 1.2 s for the half bar, so each
            // pad fades out under the next one's slow attack. The last one wraps into the first
            // chord.
            pad.wave = Wave::Triangle; pad.hz = midiHz(n + 12); pad.gate = g.seconds(1.9);
            pad.env = {0.25, 0.5, 0.8, 0.35}; pad.detuneCents = 7.0;
            bus.add(g.frame(at), render(pad), 0.045);
        }
        // Bass: root, octave pickup, and a fifth leading on in the second half of each bar.
        Tone bass;
        bass.wave = Wave::Triangle; bass.sub = 0.6; bass.env = {0.004, 0.3, 0.6, 0.06};
        bass.hz = midiHz(half.root); bass.gate = g.seconds(0.85);
        bus.add(g.frame(at), render(bass), 0.5);
        // The same Tone is reused with only pitch and gate changed. Even entries jump an octave,
        // odd ones a fifth.
        bass.hz = midiHz(half.root + (h % 2 ? 7 : 12)); bass.gate = g.seconds(0.4);
        bus.add(g.frame(at + 1.5), render(bass), 0.35);
    }

    const Note melody[] = {
        {0.5, 72, 0.5}, {1, 74, 0.5}, {1.5, 76, 1.0}, {2.5, 77, 0.5}, {3, 76, 1.0},
        {4.5, 74, 0.5}, {5, 76, 1.0}, {6, 73, 0.5}, {6.5, 76, 0.5}, {7, 81, 1.0},
        {8, 77, 1.5}, {9.5, 76, 0.5}, {10, 74, 0.5}, {10.5, 72, 0.5}, {11, 69, 1.0},
        {12.5, 70, 0.5}, {13, 72, 0.5}, {13.5, 74, 1.0}, {14.5, 77, 0.5}, {15, 74, 1.0},
        {16, 81, 1.0}, {17, 79, 0.5}, {17.5, 77, 0.5}, {18, 74, 1.0}, {19, 77, 0.5}, {19.5, 79, 0.5},
        {20, 79, 1.5}, {21.5, 77, 0.5}, {22, 76, 1.0}, {23, 72, 0.5}, {23.5, 76, 0.5}};
    for (const Note& n : melody) {
        Tone lead;
        lead.wave = Wave::Triangle; lead.hz = midiHz(n.midi); lead.gate = g.seconds(n.beats * 0.85);
        lead.env = {0.012, 0.4, 0.55, 0.12};
        lead.vibratoHz = 5.0; lead.vibratoDepth = 0.1; lead.vibratoDelay = 0.2;
        lead.sub = 0.0;
        Buffer v = render(lead);
        const Buffer tine = bell(midiHz(n.midi), 0.3, {Partial{1.0, 0.5, 12.0}, Partial{4.0, 0.2, 25.0}});
        // Mixed into the note itself, so the echoes repeat the strike as well. The bell is cut to
        // the note's length if it is longer.
        for (std::size_t i = 0; i < tine.size() && i < v.size(); ++i) v[i] += tine[i];
        bus.addEcho(g.frame(n.beat), v, 0.2, g.frame(0.75), 0.3, 3);
    }

    for (int beat = 0; beat < beats; ++beat) {
        // Kick on the even beats, clap on the odd ones. The seeds include the beat number, so the
        // noise differs from hit to hit.
        if (beat % 2 == 0) bus.add(g.frame(beat), kick(120.0, 48.0, 0.3), 0.45);
        if (beat % 2 == 1) bus.add(g.frame(beat), clap(100 + beat), 0.22);
        bus.add(g.frame(beat), hat(200 + beat, 0.012), 0.05);
        bus.add(g.frame(beat + 0.5), hat(300 + beat, 0.02), 0.1);
    }
    // An extra kick on the last bar's offbeat pushes towards the restart.
    bus.add(g.frame(22.5), kick(120.0, 48.0, 0.3), 0.3);

    Buffer out = bus.data();
    // Has to come after all the voices, as it measures the mean and peak of the complete mix.
    finishLoop(out);
    return out;
}

// Battle in A minor, 140 bpm, eight bars: Am | Am | F | G | Am | Am | F | E.
Buffer makeBattleLoop() {
    const Grid g{140};
    constexpr int beats = 32;
    Bus bus(g.frame(beats), true);

    struct Bar { int root; std::vector<int> arp; };
    const Bar bars[] = {
        {45, {69, 72, 76, 81}}, {45, {69, 72, 76, 81}}, {41, {65, 69, 72, 77}}, {43, {67, 71, 74, 79}},
        {45, {69, 72, 76, 81}}, {45, {69, 72, 76, 81}}, {41, {65, 69, 72, 77}}, {40, {64, 68, 71, 76}}};

    for (int b = 0; b < 8; ++b) {
        const Bar& bar = bars[b];
        for (int e = 0; e < 8; ++e) {
            Tone bass;
            // Eight eighth notes per bar; the third and seventh jump up an octave.
            bass.wave = Wave::Saw; bass.hz = midiHz(bar.root + (e % 4 == 2 ? 12 : 0)); bass.gate = g.seconds(0.42);
            bass.env = {0.003, 0.15, 0.5, 0.04}; bass.bright = 0.85; bass.brightEnd = 0.45; bass.brightTime = 0.08;
            bass.sub = 0.5;
            bus.add(g.frame(b * 4 + e * 0.5), render(bass), 0.3);
        }
        // Indices into the bar's four notes, eight sixteenths long and so played twice per bar.
        // The first of every four is accented below.
        const int order[] = {0, 1, 2, 3, 2, 1, 2, 3};
        for (int s = 0; s < 16; ++s) {
            Tone arp;
            arp.wave = Wave::Square; arp.hz = midiHz(bar.arp[order[s % 8]]); arp.gate = g.seconds(0.18);
            arp.env = {0.002, 0.08, 0.3, 0.03}; arp.bright = 0.6; arp.brightEnd = 0.35; arp.brightTime = 0.05;
            bus.add(g.frame(b * 4 + s * 0.25), render(arp), s % 4 == 0 ? 0.11 : 0.07);
        }
    }

    const Note lead[] = {
        {0, 81, 1.5}, {1.5, 79, 0.5}, {2, 76, 1}, {3, 79, 0.5}, {3.5, 81, 0.5},
        {4, 84, 1}, {5, 83, 0.5}, {5.5, 81, 0.5}, {6, 79, 1.5}, {7.5, 76, 0.5},
        {8, 77, 1.5}, {9.5, 76, 0.5}, {10, 72, 1}, {11, 77, 0.5}, {11.5, 81, 0.5},
        {12, 79, 2}, {14, 74, 0.5}, {14.5, 76, 0.5}, {15, 79, 0.5}, {15.5, 83, 0.5},
        {16, 84, 1.5}, {17.5, 83, 0.5}, {18, 81, 1}, {19, 76, 1},
        {20, 79, 0.5}, {20.5, 81, 0.5}, {21, 84, 0.5}, {21.5, 86, 0.5}, {22, 88, 2},
        {24, 89, 1}, {25, 88, 0.5}, {25.5, 86, 0.5}, {26, 84, 1}, {27, 81, 1},
        {28, 83, 1.5}, {29.5, 80, 0.5}, {30, 76, 1}, {31, 80, 0.5}, {31.5, 83, 0.5}};
    for (const Note& n : lead) {
        Tone t;
        t.wave = Wave::Saw; t.hz = midiHz(n.midi); t.gate = g.seconds(n.beats * 0.9);
        t.env = {0.01, 0.3, 0.7, 0.08}; t.bright = 0.55; t.brightEnd = 0.4; t.brightTime = 0.2;
        t.vibratoHz = 6.0; t.vibratoDepth = 0.15; t.vibratoDelay = 0.18; t.detuneCents = 8.0;
        bus.addEcho(g.frame(n.beat), render(t), 0.17, g.frame(0.75), 0.25, 2);
    }

    for (int beat = 0; beat < beats; ++beat) {
        bus.add(g.frame(beat), kick(160.0, 50.0, 0.3), 0.6);
        // A second kick in the last beat of every other bar, at beats 7, 15, 23 and 31.
        if (beat % 8 == 7) bus.add(g.frame(beat + 0.5), kick(160.0, 50.0, 0.3), 0.45);
        // Stops before beat 30 to leave the last two beats to the roll.
        if (beat % 2 == 1 && beat < 30) bus.add(g.frame(beat), snare(500 + beat), 0.4);
        for (int s = 0; s < 4; ++s) {
            // The offbeat eighth is louder and rings longer, like a slightly opened hi-hat.
            const double gain = s == 2 ? 0.09 : 0.045;
            bus.add(g.frame(beat + s * 0.25), hat(600 + beat * 4 + s, s == 2 ? 0.03 : 0.012), gain);
        }
    }
    // Snare roll over the last two beats carries the loop back into its first bar.
    for (int s = 0; s < 8; ++s) bus.add(g.frame(30 + s * 0.25), snare(700 + s, 0.15), 0.18 + 0.03 * s);
    // The crashes mark the starts of the two four-bar halves.
    bus.add(g.frame(0), crash(801), 0.15);
    bus.add(g.frame(16), crash(802), 0.12);

    Buffer out = bus.data();
    finishLoop(out);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    // An existing directory is fine; a failure to create one throws.
    std::filesystem::create_directories(dir);

    // `loop` selects both the finishing step and the checks in report(). The name becomes the file
    // name.
    struct Clip { const char* name; std::function<Buffer()> make; bool loop; };
    const Clip clips[] = {
        {"click", makeClick, false},     {"equip", makeEquip, false},   {"forge", makeForge, false},
        {"levelup", makeLevelUp, false}, {"reward", makeReward, false}, {"hit", makeHit, false},
        {"crit", makeCrit, false},       {"shot", makeShot, false},       {"win", makeWin, false},       {"lose", makeLose, false},
        {"chou", makeChou, false},       {"reveal", makeReveal, false}, {"promote", makePromote, false},
        {"menu_loop", makeMenuLoop, true}, {"battle_loop", makeBattleLoop, true},
        {"ring", makeRing, false},       {"awake", makeAwake, false},   {"gift", makeGift, false},
        {"chat_send", makeChatSend, false}, {"chat_pick", makeChatPick, false}};

    bool ok = true;
    for (const Clip& c : clips) {
        Buffer b = c.make();
        // The loop makers have already called finishLoop. Fading a loop's end here would put a dip
        // at the seam.
        if (!c.loop) finishClip(b);
        const std::string file = std::string(c.name) + ".wav";
        // report() stands first so that it still runs and prints after an earlier clip has failed.
        // A failed check does not stop the file from being written; it only shows in the exit
        // code.
        ok = report(file, b, c.loop) && ok;
        if (!writeWav(dir / file, b)) {
            std::fprintf(stderr, "cannot write %s\n", (dir / file).c_str());
            return 1;
        }
    }
    return ok ? 0 : 1;
}
