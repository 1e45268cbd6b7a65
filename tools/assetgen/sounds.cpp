// Sounds: short synthesised effects for every sound the game names, and a
// quiet looping tune per music track.
//
// Levels: the audio service plays a sound at 0 dB 6 dB below full scale
// (its headroom), so effects peak near half of full scale here and music
// near a fifth, under the effects. Every loop (music, looping effects)
// ends where it starts: notes fade out before the loop point.
#include <algorithm>
#include <cmath>
#include <map>

#include "tools/assetgen/catalog.h"

namespace assetgen {

namespace {

// Builds the game's sound effects and music out of simple oscillator and noise tones and registers
// them with the catalog. A recipe or a tune mixes tones into a buffer of doubles through add_tone,
// which adds to what is there and lengthens the buffer when needed. Only when the mix is complete
// does to_pcm scale it to its peak and round it to 16 bits. The catalog receives closures, so the
// synthesis happens when an entry is produced, not when it is registered.
constexpr double TAU = 6.283185307179586;
constexpr double RATE = SAMPLE_RATE;

using Pcm = std::vector<double>;

// Noise is a stepped random signal; the other three are periodic and read the running phase.
enum class Wave { Sine, Square, Triangle, Noise };

// The recipes fill this by position, so reordering the fields would silently change the sounds.
// Start, length and attack are in seconds, while decay is a share of the length. Frequencies must
// be above zero, since the glide divides by f0 and multiplies from there.
struct Tone {
    double f0 = 440, f1 = 440; // start and end frequency (exponential glide)
    double start = 0, length = 0.1;
    double attack = 0.005, decay = 1.0; // decay: fraction of the length the fade takes
    double gain = 0.5;
    Wave wave = Wave::Sine;
};

// Mixes one tone into the buffer, which grows with silence to hold it, so overlapping tones sum
// and may exceed 1.0 until to_pcm scales them. The seed matters to noise alone: two noise tones
// with equal seeds draw the same random values.
void add_tone(Pcm& out, const Tone& t, uint64_t seed = 1) {
    const size_t first = static_cast<size_t>(t.start * RATE);
    const size_t n = static_cast<size_t>(t.length * RATE);
    if (out.size() < first + n) out.resize(first + n, 0.0);
    double phase = 0;
    // The added 1 keeps seed 0 from giving a zero state, which the xorshift below could never
    // leave.
    uint64_t s = seed * 2654435761u + 1;
    double held = 0;
    // The glide's frequency by a running product: one multiply per sample.
    const double glide = std::pow(t.f1 / t.f0, 1.0 / std::max<size_t>(1, n));
    double f = t.f0;
    for (size_t i = 0; i < n; ++i, f *= glide) {
        const double u = double(i) / std::max<size_t>(1, n);
        // Phase counts cycles and is accumulated from the current frequency, so a glide bends the
        // pitch without jumps in the wave. Wrapping it to 0..1 gives the square and triangle their
        // shape.
        phase += f / RATE;
        phase -= std::floor(phase);
        double v = 0;
        switch (t.wave) {
        case Wave::Sine:
            v = std::sin(TAU * phase);
            break;
        case Wave::Square:
            // At 0.6 rather than 1, a square of gain 0.5 swings between -0.3 and 0.3.
            v = phase < 0.5 ? 0.6 : -0.6;
            break;
        case Wave::Triangle:
            // Starts at its top: phase 0 gives 1, phase 0.5 gives -1. The attack ramp hides that
            // jump from silence.
            v = 4 * std::abs(phase - 0.5) - 1;
            break;
        case Wave::Noise:
            // Sample and hold at the tone's frequency: lower is rougher.
            if (i % std::max<size_t>(1, static_cast<size_t>(RATE / std::max(50.0, f))) == 0) {
                s ^= s << 13;
                s ^= s >> 7;
                s ^= s << 17;
                // Maps the remainder 0..20000 to -1..1. Sample 0 always draws, so the initial 0 is
                // never heard.
                held = double(s % 20001) / 10000.0 - 1.0;
            }
            v = held;
            break;
        }
        const double time = double(i) / RATE;
        // A linear rise over the attack, multiplied by the fade below. The small floor avoids
        // dividing by zero when the attack is 0.
        double env = std::min(1.0, time / std::max(1e-4, t.attack));
        const double fadeFrom = 1.0 - t.decay;
        // With decay 0.8 the fade starts at a fifth of the length: a 0.05 s click holds until 0.01
        // s, then falls in a straight line towards silence at its end.
        if (u > fadeFrom) env *= std::max(0.0, 1.0 - (u - fadeFrom) / std::max(1e-6, t.decay));
        out[first + i] += v * env * t.gain;
    }
}

// Scales the mix so that its loudest sample lands on the peak, a fraction of full scale that must
// not exceed 1 or the cast would overflow. Gains in a recipe therefore only balance its tones
// against each other; for a single tone the gain does not alter the loudness.
std::vector<int16_t> to_pcm(const Pcm& in, double peak) {
    // The tiny start value lets an empty or silent buffer through without a division by zero.
    double m = 1e-9;
    for (double v : in)
        m = std::max(m, std::abs(v));
    std::vector<int16_t> out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(in[i] / m * peak * 32767));
    return out;
}

// Equal temperament: 12 gives 880 Hz, -9 gives about 261.6 Hz, middle C.
double note(int semis) { // semitones from A4
    return 440.0 * std::pow(2.0, semis / 12.0);
}

using Recipe = std::function<void(Pcm&)>;

// The keys become file names in add_sound_assets, so renaming one renames the asset. The map is
// built on the first call and shared afterwards.
const std::map<std::string, Recipe>& effect_recipes() {
    static const std::map<std::string, Recipe> r = {
        // The first screen's opening chime: a rising arpeggio that rings out.
        {"FristScreen",
         [](Pcm& p) {
             const int steps[] = {0, 4, 7, 12};
             // Later notes are shorter by exactly their delay, so all four end together at 0.9 s.
             for (int i = 0; i < 4; ++i)
                 add_tone(p, {note(steps[i] + 7), note(steps[i] + 7), 0.12 * i, 0.9 - 0.12 * i,
                              0.005, 0.5, 0.4, Wave::Triangle});
         }},
        {"ButtonPressed",
         [](Pcm& p) {
             add_tone(p, {1200, 900, 0, 0.05, 0.002, 0.8, 0.6, Wave::Square});
         }},
        {"ToBattleBtn",
         [](Pcm& p) {
             add_tone(p, {note(3), note(3), 0, 0.09, 0.003, 0.5, 0.5, Wave::Square});
             // Enters 0.01 s before the first note ends, which leaves no gap between the two.
             add_tone(p, {note(10), note(10), 0.08, 0.16, 0.003, 0.7, 0.5, Wave::Square});
         }},
        {"PageTurn",
         [](Pcm& p) {
             add_tone(p, {3000, 1200, 0, 0.14, 0.02, 0.8, 0.5, Wave::Noise});
         }},
        {"CardDown",
         [](Pcm& p) {
             add_tone(p, {2200, 700, 0, 0.06, 0.002, 0.9, 0.5, Wave::Noise});
             add_tone(p, {180, 120, 0, 0.08, 0.002, 0.9, 0.6, Wave::Sine});
         }},
        {"CoinAdd",
         [](Pcm& p) {
             add_tone(p, {note(15), note(15), 0, 0.06, 0.002, 0.6, 0.5, Wave::Square});
             add_tone(p, {note(22), note(22), 0.05, 0.18, 0.002, 0.9, 0.5, Wave::Square});
         }},
        {"SellProp",
         [](Pcm& p) {
             for (int i = 0; i < 3; ++i)
                 add_tone(p, {note(12 + 5 * i), note(12 + 5 * i), 0.05 * i, 0.1, 0.002, 0.8, 0.45,
                              Wave::Square});
         }},
        {"HurtHp",
         [](Pcm& p) {
             add_tone(p, {900, 120, 0, 0.16, 0.001, 0.9, 0.8, Wave::Noise});
             add_tone(p, {220, 70, 0, 0.18, 0.001, 0.9, 0.6, Wave::Square});
         }},
        {"HurtArmor",
         [](Pcm& p) {
             add_tone(p, {1900, 1700, 0, 0.2, 0.001, 0.95, 0.5, Wave::Triangle});
             add_tone(p, {2600, 2400, 0, 0.12, 0.001, 0.95, 0.3, Wave::Sine});
             add_tone(p, {4000, 2000, 0, 0.04, 0.001, 0.9, 0.4, Wave::Noise});
         }},
        {"BirdFly",
         [](Pcm& p) {
             for (int i = 0; i < 4; ++i)
                 add_tone(p, {600, 300, 0.07 * i, 0.05, 0.003, 0.9, 0.5, Wave::Noise});
         }},
        {"BottleOpen",
         [](Pcm& p) {
             add_tone(p, {300, 900, 0, 0.07, 0.002, 0.7, 0.6, Wave::Sine});
             add_tone(p, {5000, 3000, 0.06, 0.03, 0.001, 0.9, 0.3, Wave::Noise});
         }},
        {"BottleSplash",
         [](Pcm& p) {
             add_tone(p, {2500, 600, 0, 0.3, 0.005, 0.9, 0.6, Wave::Noise});
             for (int i = 0; i < 4; ++i)
                 add_tone(p, {900.0 + 150 * i, 1400.0 + 100 * i, 0.03 + 0.05 * i, 0.05, 0.002, 0.8,
                              0.25, Wave::Sine});
         }},
        {"Dew",
         [](Pcm& p) {
             add_tone(p, {note(19), note(26), 0, 0.12, 0.002, 0.9, 0.5, Wave::Sine});
             add_tone(p, {note(31), note(31), 0.06, 0.16, 0.002, 0.95, 0.25, Wave::Sine});
         }},
        {"MapItemChange",
         [](Pcm& p) {
             add_tone(p, {700, 1100, 0, 0.08, 0.003, 0.7, 0.5, Wave::Triangle});
         }},
        {"SmokeBomb",
         [](Pcm& p) {
             add_tone(p, {400, 60, 0, 0.5, 0.002, 0.95, 0.8, Wave::Noise});
             add_tone(p, {90, 40, 0, 0.3, 0.002, 0.9, 0.6, Wave::Sine});
         }},
        {"OpenSd",
         [](Pcm& p) {
             for (int i = 0; i < 3; ++i)
                 add_tone(p, {note(7 + 4 * i), note(7 + 4 * i), 0.08 * i, 0.2, 0.003, 0.8, 0.4,
                              Wave::Triangle});
         }},
        {"BattleSuccess",
         [](Pcm& p) {
             const int m[] = {0, 4, 7, 12, 7, 12};
             for (int i = 0; i < 6; ++i)
                 add_tone(p, {note(m[i] + 3), note(m[i] + 3), 0.12 * i, i == 5 ? 0.6 : 0.16, 0.004,
                              0.6, 0.45, Wave::Square});
         }},
        {"BattleFail",
         [](Pcm& p) {
             const int m[] = {7, 6, 5, 3};
             for (int i = 0; i < 4; ++i)
                 add_tone(p, {note(m[i] - 5), note(m[i] - 5), 0.25 * i, i == 3 ? 0.8 : 0.28, 0.01,
                              0.7, 0.45, Wave::Triangle});
         }},
        {"Carriage",
         [](Pcm& p) {
             for (int i = 0; i < 6; ++i)
                 add_tone(p, {300, 200, 0.15 * i, 0.06, 0.002, 0.9, 0.5, Wave::Noise});
             add_tone(p, {note(-2), note(-2), 0, 0.9, 0.02, 0.6, 0.2, Wave::Triangle});
         }},
        {"HouseBuilding",
         [](Pcm& p) {
             for (int i = 0; i < 5; ++i) {
                 add_tone(p, {260, 140, 0.14 * i, 0.07, 0.001, 0.9, 0.6, Wave::Square});
                 add_tone(p, {2000, 800, 0.14 * i, 0.03, 0.001, 0.9, 0.3, Wave::Noise});
             }
         }},
        {"Revive",
         [](Pcm& p) {
             // Each note glides up two semitones to the pitch where the next begins, so the six
             // overlapping notes form one climb.
             for (int i = 0; i < 6; ++i)
                 add_tone(p, {note(2 * i + 5), note(2 * i + 7), 0.07 * i, 0.25, 0.01, 0.8, 0.3,
                              Wave::Sine});
         }},
        {"RoleJoin",
         [](Pcm& p) {
             const int m[] = {0, 7, 12};
             for (int i = 0; i < 3; ++i)
                 add_tone(
                     p, {note(m[i]), note(m[i]), 0.1 * i, 0.25, 0.004, 0.7, 0.45, Wave::Triangle});
         }},
        {"Xiu",
         [](Pcm& p) {
             add_tone(p, {3500, 600, 0, 0.18, 0.01, 0.8, 0.5, Wave::Noise});
         }},
        // Looping effects: steady textures that fade in and out over their
        // length, so their loop points are silent.
        {"TextSound",
         [](Pcm& p) {
             for (int i = 0; i < 4; ++i)
                 add_tone(p, {note(12 + (i % 2) * 2), note(12 + (i % 2) * 2), 0.06 * i, 0.03, 0.002,
                              0.7, 0.35, Wave::Square});
         }},
        {"Bonfire",
         [](Pcm& p) {
             Dice d("bonfire");
             add_tone(p, {180, 180, 0, 2.0, 0.4, 0.2, 0.25, Wave::Noise});
             // Crackles at scattered times over the bed of noise. Seeds 7 to 20 differ from the
             // bed's default of 1, so no crackle repeats its random values or another's.
             for (int i = 0; i < 14; ++i)
                 add_tone(p, {3000, 1500, 0.1 + d.unit() * 1.7, 0.02, 0.001, 0.9, 0.3, Wave::Noise},
                          i + 7);
         }},
        {"OpenHf",
         [](Pcm& p) {
             for (int i = 0; i < 4; ++i)
                 add_tone(p, {note(i * 3), note(i * 3), 0.3 * i, 0.6, 0.1, 0.6, 0.3, Wave::Sine});
         }},
        {"OpenSw",
         [](Pcm& p) {
             for (int i = 0; i < 6; ++i)
                 add_tone(p, {note(19 + (i % 3) * 4), note(19 + (i % 3) * 4), 0.2 * i, 0.4, 0.02,
                              0.8, 0.25, Wave::Sine});
         }},
    };
    return r;
}

// A tune: chords and a melody on a scale, the same for the same name.
std::vector<int16_t> tune(const std::string& name) {
    Dice d("music-" + name);
    // Tests for a prefix: every track named "Battle..." gets the faster tempo, off-beat bass,
    // square melody and ticks.
    const bool battle = name.rfind("Battle", 0) == 0;
    const bool boss = name == "BattleBoss";
    const bool minor =
        boss || name == "BattleEnemy" || name == "BattleScene4" || name == "BattleScene3";
    const double bpm = boss ? 132 : (battle ? 112 : 84);
    const double beat = 60.0 / bpm;
    const int bars = 8;
    // The draws follow a fixed sequence: root, progression, then length, step and rest for each
    // melody note. Adding or moving one would change the tunes.
    const int root = -9 + d.range(0, 5); // around C4
    static const int majorScale[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minorScale[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = minor ? minorScale : majorScale;
    static const int progressions[3][4] = {{0, 5, 3, 4}, {0, 3, 4, 0}, {0, 5, 1, 4}};
    const int* prog = progressions[d.range(0, 2)];
    // Turns a scale step into semitones from A4, with octaves rounded down for negative steps. In
    // major, step 7 is root + 12 and step -1 is root + 11 - 12, one semitone below the root.
    auto degree = [&](int deg) {
        int oct = deg >= 0 ? deg / 7 : (deg - 6) / 7;
        return root + scale[((deg % 7) + 7) % 7] + 12 * oct;
    };
    // 32 beats: about 14.5 s for the boss, 17.1 s for other battles and 22.9 s for the calm
    // tracks.
    Pcm pcm(static_cast<size_t>(bars * 4 * beat * RATE), 0.0);
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = prog[bar % 4];
        const double t0 = bar * 4 * beat;
        // Bass on every beat (two on a battle's), a soft pad chord per bar.
        for (int b = 0; b < 4; ++b) {
            add_tone(pcm, {note(degree(chord) - 12), note(degree(chord) - 12), t0 + b * beat,
                           beat * 0.9, 0.01, 0.5, 0.22, Wave::Triangle});
            if (battle)
                add_tone(pcm, {note(degree(chord + 4) - 12), note(degree(chord + 4) - 12),
                               t0 + (b + 0.5) * beat, beat * 0.4, 0.01, 0.6, 0.12, Wave::Triangle});
        }
        // Steps 0, 2 and 4 above the chord make a triad: for chord 0 in major, 0, 4 and 7
        // semitones above the root.
        for (int k = 0; k < 3; ++k)
            add_tone(pcm, {note(degree(chord + 2 * k)), note(degree(chord + 2 * k)), t0,
                           4 * beat * 0.98, 0.3, 0.5, 0.05, Wave::Sine});
        // Melody: eighth and quarter notes on chord and scale tones.
        double t = 0;
        // Restarts an octave above the chord in each bar, so the wandering melody keeps returning
        // to the harmony.
        int deg = chord + 7;
        // The margin stops rounding in the summed lengths from squeezing an extra note in at the
        // bar line.
        while (t < 4 * beat - 1e-9) {
            const double len = (d.range(0, 2) == 0 ? 1.0 : 0.5) * beat;
            deg += d.range(-2, 2);
            deg = std::clamp(deg, 4, 13);
            // A rest still moves the pitch and the time, so the rhythm stays on the grid. A
            // quarter note starting at beat 3.5 rings to beat 4.4, into the next bar or, in the
            // last one, past the loop end.
            if (d.range(0, 5) != 0)
                add_tone(pcm, {note(degree(deg)), note(degree(deg)), t0 + t, len * 0.9, 0.01, 0.7,
                               0.14, battle ? Wave::Square : Wave::Triangle});
            t += len;
        }
        // A light percussion tick for the battles.
        if (battle)
            for (int b = 0; b < 4; ++b)
                add_tone(
                    pcm,
                    {6000, 4000, t0 + b * beat, 0.03, 0.001, 0.9, b % 2 ? 0.05 : 0.09, Wave::Noise},
                    bar * 4 + b + 1);
    }
    // Notes past the loop end are cut; the loop starts over cleanly.
    pcm.resize(static_cast<size_t>(bars * 4 * beat * RATE));
    // Runs after the cut, so the peak is measured on what is really heard.
    return to_pcm(pcm, 0.2);
}

} // namespace

void add_sound_assets(Catalog& cat, const Tables& /*tables*/) {
    for (const auto& [name, recipe] : effect_recipes()) {
        // A C++17 lambda cannot capture a structured binding by name, hence the plain copy, which
        // the closure then owns.
        const Recipe r = recipe;
        cat.sound("Assets/Sounds/" + name, [r] {
            Pcm p;
            r(p);
            return to_pcm(p, 0.5);
        });
    }
    // The spelling matters beyond the file name: tune picks the mode, tempo and random draws from
    // it.
    for (const char* track : {"MainMenu", "Home", "BattleScene1", "BattleScene2", "BattleScene3",
                              "BattleScene4", "BattleEnemy", "BattleBoss"}) {
        const std::string name = track;
        cat.sound("Assets/Music/" + name, [name] { return tune(name); });
    }
}

} // namespace assetgen
