// soundgen: makes the game's own sound effects and the raw samples of its
// music track from nothing but arithmetic, so every byte is ours and the
// output is the same on every machine.
//
//   soundgen <data folder>
//
// writes <data>/sound/*.wav (8-bit mono PCM at 22050 Hz: the interface's
// effects, the city view's, the terrains' ambience loops and the forest's
// event sounds) and
// <data>/music/ostrevaine_theme.raw and ostrevaine_march.raw (16-bit signed
// little-endian mono at 22050 Hz), which Debian's oggenc turns into the
// tracks:
//
//   oggenc -r -B 16 -C 1 -R 22050 -q 0 -o ostrevaine_theme.ogg ostrevaine_theme.raw
//   oggenc -r -B 16 -C 1 -R 22050 -q 0 -s 2 -o ostrevaine_march.ogg ostrevaine_march.raw
//
// and <data>/music/diesiraeintro.raw, the chronicle's slow dirge (the same
// form), which Debian's lame turns into its MP3:
//
//   lame -r -s 22.05 --bitwidth 16 --signed --little-endian -m m -b 32 diesiraeintro.raw diesiraeintro.mp3
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// Samples in -1..1 as an 8-bit mono wave file.
std::string Wave8(const std::vector<double>& samples) {
    std::string data;
    for (double s : samples) {
        const double clamped = s < -1.0 ? -1.0 : (s > 1.0 ? 1.0 : s);
        data.push_back(static_cast<char>(static_cast<uint8_t>(std::lround(128.0 + clamped * 127.0))));
    }
    if (data.size() & 1) data.push_back(static_cast<char>(128));
    std::string out = "RIFF";
    Put32(out, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size()));
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);      // PCM
    Put16(out, 1);      // mono
    Put32(out, kRate);  // samples per second
    Put32(out, kRate);  // bytes per second
    Put16(out, 1);      // block size
    Put16(out, 8);      // bits
    out += "data";
    Put32(out, static_cast<uint32_t>(data.size()));
    out += data;
    return out;
}

// A tone of the frequencies (Hz) one after another, each `seconds` long,
// with a short attack and an exponential decay.
std::vector<double> Tones(const std::vector<double>& frequencies, double seconds, double decay, double level) {
    std::vector<double> out;
    const int n = static_cast<int>(seconds * kRate);
    for (double f : frequencies) {
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double attack = std::min(1.0, t / 0.004);
            const double env = attack * std::exp(-t * decay);
            out.push_back(level * env * (std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t)) / 1.3);
        }
    }
    return out;
}

// The fixed generator's next noise sample in -1 .. 1.
double NextNoise(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
}

// A click: a few milliseconds of decaying noise from a fixed generator.
std::vector<double> Click(double seconds, double decay, uint32_t seed) {
    std::vector<double> out;
    uint32_t state = seed;
    const int n = static_cast<int>(seconds * kRate);
    for (int i = 0; i < n; ++i) {
        const double noise = NextNoise(state);
        const double t = static_cast<double>(i) / kRate;
        out.push_back(0.8 * noise * std::exp(-t * decay));
    }
    return out;
}

// The town's murmur for the city view, a seamless loop of the seconds: soft
// noise from a fixed generator, smoothed, under a slow swell.
std::vector<double> Murmur(double seconds, uint32_t seed) {
    std::vector<double> out;
    uint32_t state = seed;
    double smooth = 0.0;
    const int n = static_cast<int>(seconds * kRate);
    for (int i = 0; i < n; ++i) {
        const double noise = NextNoise(state);
        smooth += 0.08 * (noise - smooth);
        const double t = static_cast<double>(i) / kRate;
        out.push_back(smooth * (0.5 + 0.2 * std::sin(2 * kPi * t / seconds)));
    }
    return out;
}

// A track: a modal tune over a drone, in 16-bit samples. The melody's notes
// are semitones above the base (Hz), -1 a rest, each `step` seconds long.
std::vector<int16_t> Tune(const std::vector<int>& melody, double step, double base) {
    const size_t total = static_cast<size_t>(static_cast<double>(melody.size()) * step * kRate);
    std::vector<int16_t> out(total);
    for (size_t i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const size_t note = std::min(melody.size() - 1, static_cast<size_t>(t / step));
        const double inNote = t - static_cast<double>(note) * step;
        double s = 0.18 * std::sin(2 * kPi * (base / 2) * t) + 0.08 * std::sin(2 * kPi * (base * 0.75) * t);
        if (melody[note] >= 0) {
            const double f = base * std::pow(2.0, melody[note] / 12.0);
            const double env = std::min(1.0, inNote / 0.02) * std::exp(-inNote * 3.0);
            s += 0.45 * env * (std::sin(2 * kPi * f * t) + 0.25 * std::sin(6 * kPi * f * t));
        }
        // Fade in and out over the first and last second.
        const double end = static_cast<double>(total) / kRate;
        s *= std::min(1.0, std::min(t, end - t));
        out[i] = static_cast<int16_t>(std::lround(std::max(-1.0, std::min(1.0, s)) * 32000.0));
    }
    return out;
}

// A terrain's ambience, a loop of the seconds: noise from a fixed generator
// through a one-pole low-pass of the smoothing (0 .. 1, smaller is darker),
// under a swell of `swells` whole cycles (so the loop meets itself), with
// an optional soft tone of the frequency (0: none).
std::vector<double> Ambience(double seconds, uint32_t seed, double smoothing, int swells, double swellDepth,
                             double level, double toneHz) {
    std::vector<double> out;
    uint32_t state = seed;
    double smooth = 0.0;
    const int n = static_cast<int>(seconds * kRate);
    for (int i = 0; i < n; ++i) {
        const double noise = NextNoise(state);
        smooth += smoothing * (noise - smooth);
        const double t = static_cast<double>(i) / kRate;
        const double swell = 1.0 - swellDepth * 0.5 * (1.0 - std::cos(2 * kPi * swells * t / seconds));
        double s = level * smooth * swell;
        if (toneHz > 0.0) s += 0.08 * level * std::sin(2 * kPi * toneHz * t) * swell;
        out.push_back(s);
    }
    return out;
}

// A bird's call for the forest's event sounds: `notes` chirps, each a quick
// glide from one pitch to another (Hz), with rests between.
std::vector<double> Birdsong(int notes, double from, double to, double chirp, double rest) {
    std::vector<double> out;
    const int n = static_cast<int>(chirp * kRate), gap = static_cast<int>(rest * kRate);
    for (int k = 0; k < notes; ++k) {
        double phase = 0.0;
        for (int i = 0; i < n; ++i) {
            const double u = static_cast<double>(i) / n;
            const double f = from + (to - from) * u;
            phase += 2 * kPi * f / kRate;
            out.push_back(0.6 * std::sin(kPi * u) * std::sin(phase));
        }
        out.insert(out.end(), static_cast<size_t>(gap), 0.0);
    }
    return out;
}

// A shot for the battle sounds: a burst of noise from a fixed generator
// through a one-pole low-pass (smaller is duller), its decay, under a
// falling thump of the frequency (0: none).
std::vector<double> Shot(double seconds, uint32_t seed, double smoothing, double decay, double thump) {
    std::vector<double> out;
    uint32_t state = seed;
    double low = 0.0;
    const int n = static_cast<int>(seconds * kRate);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        low += smoothing * (NextNoise(state) - low);
        const double body = thump > 0.0 ? 0.5 * std::sin(2 * kPi * thump * t * (1.0 - 0.5 * t / seconds)) : 0.0;
        out.push_back(std::min(1.0, t / 0.002) * std::exp(-t * decay) * (0.8 * low / std::sqrt(smoothing) * 0.3 + body));
    }
    return out;
}

// Steel on steel: two bright partials ringing down over a scrape of noise.
std::vector<double> Clash(double seconds, uint32_t seed, double f1, double f2) {
    std::vector<double> out;
    uint32_t state = seed;
    const int n = static_cast<int>(seconds * kRate);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double ring = 0.4 * std::sin(2 * kPi * f1 * t) + 0.25 * std::sin(2 * kPi * f2 * t);
        out.push_back(std::exp(-t * 14.0) * ring + 0.3 * std::exp(-t * 60.0) * NextNoise(state));
    }
    return out;
}

bool Write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <data folder>\n");
        return 2;
    }
    const std::filesystem::path data = argv[1];
    bool ok = true;
    ok &= Write(data / "sound" / "click.wav", Wave8(Click(0.03, 160.0, 12345u)));
    ok &= Write(data / "sound" / "select.wav", Wave8(Tones({880.0}, 0.09, 30.0, 0.7)));
    ok &= Write(data / "sound" / "chime.wav", Wave8(Tones({659.26, 987.77}, 0.14, 12.0, 0.7)));
    ok &= Write(data / "sound" / "alert.wav", Wave8(Tones({440.0, 330.0, 440.0}, 0.08, 8.0, 0.8)));
    // The city view: its ambience, the temple's bell and a building's knock.
    ok &= Write(data / "sound" / "cityambience.wav", Wave8(Murmur(2.0, 4242u)));
    ok &= Write(data / "sound" / "temple.wav", Wave8(Tones({392.0, 587.33}, 0.5, 4.0, 0.7)));
    ok &= Write(data / "sound" / "building.wav", Wave8(Tones({196.0}, 0.12, 25.0, 0.8)));
    // The province panel opened on another country's province: a falling
    // fourth, lower and graver than the own selection's tone.
    ok &= Write(data / "sound" / "enemyprovince.wav", Wave8(Tones({349.23, 261.63}, 0.1, 14.0, 0.7)));

    // The terrains' ambiences, one loop each, and the forest's birds.
    ok &= Write(data / "sound" / "desert.wav", Wave8(Ambience(1.5, 1001u, 0.30, 1, 0.6, 0.35, 0.0)));
    ok &= Write(data / "sound" / "jungle.wav", Wave8(Ambience(1.5, 1002u, 0.60, 3, 0.3, 0.30, 2800.0)));
    ok &= Write(data / "sound" / "mountainranges.wav", Wave8(Ambience(1.5, 1003u, 0.05, 1, 0.7, 0.60, 0.0)));
    ok &= Write(data / "sound" / "opensea.wav", Wave8(Ambience(1.5, 1004u, 0.04, 2, 0.8, 0.80, 0.0)));
    ok &= Write(data / "sound" / "shoresea.wav", Wave8(Ambience(1.5, 1005u, 0.12, 3, 0.9, 0.55, 0.0)));
    ok &= Write(data / "sound" / "forest.wav", Wave8(Ambience(1.5, 1006u, 0.20, 2, 0.4, 0.25, 0.0)));
    ok &= Write(data / "sound" / "plains.wav", Wave8(Ambience(1.5, 1007u, 0.10, 1, 0.5, 0.30, 0.0)));
    const struct {
        int notes;
        double from, to, chirp, rest;
    } birds[] = {{3, 2600.0, 3400.0, 0.07, 0.05}, {2, 3800.0, 2400.0, 0.12, 0.08}, {5, 3000.0, 3300.0, 0.04, 0.03},
                 {1, 1800.0, 2900.0, 0.25, 0.05}, {4, 4200.0, 3600.0, 0.06, 0.10}};
    for (size_t k = 0; k < std::size(birds); ++k)
        ok &= Write(data / "sound" / ("forest_event_" + std::to_string(k + 1) + ".wav"),
                    Wave8(Birdsong(birds[k].notes, birds[k].from, birds[k].to, birds[k].chirp, birds[k].rest)));

    // The battles' loops (a field's din, the sea's guns and swell) and their
    // events: six of cannon, blades and muskets each.
    ok &= Write(data / "sound" / "battle_background.wav", Wave8(Ambience(1.5, 1101u, 0.15, 3, 0.8, 0.45, 0.0)));
    ok &= Write(data / "sound" / "battle_background_naval.wav", Wave8(Ambience(1.5, 1102u, 0.05, 2, 0.9, 0.6, 0.0)));
    for (uint32_t k = 0; k < 6; ++k) {
        const std::string n = std::to_string(k);
        ok &= Write(data / "sound" / ("battle_event_cannon_" + n + ".wav"),
                    Wave8(Shot(0.6, 1200u + k, 0.08 + 0.01 * k, 6.0 + k, 45.0 + 5.0 * k)));
        ok &= Write(data / "sound" / ("battle_event_swordhit_" + n + ".wav"),
                    Wave8(Clash(0.25, 1300u + k, 2100.0 + 170.0 * k, 3350.0 + 110.0 * k)));
        ok &= Write(data / "sound" / ("battle_event_musket_" + n + ".wav"),
                    Wave8(Shot(0.18, 1400u + k, 0.5 + 0.05 * k, 30.0 + 3.0 * k, 0.0)));
    }

    // A single unit's orders: natives attacked (a clash of blades), a
    // colony burnt (a crackling murmur), a colony seized (a rising third),
    // and a regiment or ship handed to another unit (a short double tone).
    ok &= Write(data / "sound" / "attacknatives.wav", Wave8(Clash(0.3, 1501u, 1800.0, 2700.0)));
    ok &= Write(data / "sound" / "burncolony.wav", Wave8(Murmur(0.6, 1502u)));
    ok &= Write(data / "sound" / "seizecolony.wav", Wave8(Tones({392.0, 493.88}, 0.16, 10.0, 0.7)));
    ok &= Write(data / "sound" / "transferregimentship.wav", Wave8(Tones({587.33, 698.46}, 0.07, 20.0, 0.6)));

    // The theme: slow, above D3; the march: brisker, above G3.
    const std::vector<int> theme = {0, 3, 5, 7, 5, 3, 2, 0, -1, 7, 10, 12, 10, 7, 5, 7, 3, 2, 0, -1};
    const std::vector<int> march = {0, 0, 7, 7, 5, 4, 2, 0, -1, 2, 4, 5, 7, 5, 4, 2, 0, -1, 0, -1};
    // The chronicle's dirge: very slow, falling, above A2.
    const std::vector<int> dirge = {12, 10, 8, 7, -1, 8, 7, 5, 3, -1, 5, 3, 2, 0, -1, 0, -1};
    const struct {
        const char* name;
        std::vector<int16_t> samples;
    } tracks[] = {{"ostrevaine_theme.raw", Tune(theme, 0.5, 146.83)},
                  {"ostrevaine_march.raw", Tune(march, 0.35, 196.0)},
                  {"diesiraeintro.raw", Tune(dirge, 0.7, 110.0)}};
    for (const auto& track : tracks) {
        std::string raw;
        for (int16_t sample : track.samples) Put16(raw, static_cast<uint16_t>(sample));
        ok &= Write(data / "music" / track.name, raw);
    }
    return ok ? 0 : 1;
}
