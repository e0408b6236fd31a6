/*
 * Turns text lines into a table of four-bit samples, one row of 32 per named waveform in file
 * order. Files and the built-in set both go through parseWaveforms, so they obey the same rules.
 * The first bad line throws a Refusal, and no partly filled table gets out.
 */
#include "waveforms_file.h"


#include "refusal.h"
#include "source_file.h"

namespace romset_tool {
namespace {

constexpr size_t maxWaveformsFileSize = 64 << 10;
constexpr uint8_t silentSample = 8;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

Waveforms parseWaveforms(const std::string& path, const std::vector<uint8_t>& bytes) {
    Waveforms waves{{}, std::vector<uint8_t>(waveformCount * waveformSamples, silentSample)};
    const auto lines = sourceLines(bytes);
    for (size_t n = 0; n < lines.size(); ++n) {
        // Blank and comment lines count too, so the number matches the line in the file.
        const std::string place = linePlace(int(n + 1));
        const std::vector<std::string> words = lineWords(lines[n]);
        if (words.empty()) continue;
        if (words.size() != 2 || !isSymbolName(words[0])) {
            throw Refusal(path, place, "expected 'NAME SAMPLES': a name and 32 hex digits");
        }
        for (const std::string& name : waves.names) {
            if (name == words[0]) throw Refusal(path, place, "a second waveform named '" + name + "'");
        }
        // Must come before the samples are stored: with eight names held, base would be 256, just
        // past the end of rom.
        if (waves.names.size() == waveformCount) throw Refusal(path, place, "a ninth waveform; the sound PROM holds 8");
        const std::string& samples = words[1];
        if (samples.size() != waveformSamples) {
            throw Refusal(path, place, std::to_string(samples.size()) + " samples; a waveform has 32 (hex digits 0..F)");
        }
        // The name is added only after its samples are stored, so the count of names is still this
        // waveform's index: the third starts at 2 * 32 = 64 and fills 64 to 95.
        const size_t base = waves.names.size() * waveformSamples;
        for (int i = 0; i < waveformSamples; ++i) {
            const int value = hexValue(samples[size_t(i)]);
            if (value < 0) throw Refusal(path, place, std::string("sample '") + samples[size_t(i)] + "' is not a hex digit");
            waves.rom[base + size_t(i)] = uint8_t(value);
        }
        waves.names.push_back(words[0]);
    }
    return waves;
}

Waveforms readWaveformsFile(const std::string& path) {
    return parseWaveforms(path, readSource(path, maxWaveformsFileSize, "a waveforms file"));
}

Waveforms defaultWaveforms() {
    static const char defaults[] =
        "sine      89ACDEEFFFEEDCA98653211000112356\n"
        "square    FFFFFFFFFFFFFFFF0000000000000000\n"
        "saw_up    00112233445566778899AABBCCDDEEFF\n"
        "triangle  0123456789ABCDEFFEDCBA9876543210\n"
        "pulse     FFFFFFFF000000000000000000000000\n"  // high for a quarter of the period
        "saw_down  FFEEDDCCBBAA99887766554433221100\n"
        "organ     89BDEEEDCBA988878877765432111246\n"  // a fundamental and its octave
        "noise     08CE7394218C6B5218C6BD6BDE7394AD\n";  // one fixed pseudo-random period
    // The - 1 leaves out the string's terminating zero, which would otherwise form a last line of
    // one word and be refused.
    return parseWaveforms("the default waveforms", std::vector<uint8_t>(defaults, defaults + sizeof defaults - 1));
}

}  // namespace romset_tool
