// Writes captured sound as a WAV file: mono, 16-bit signed PCM, little-endian.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Streams samples to a WAV file as they come, so a long recording never sits
// in memory. The header written at the start already describes the expected
// number of samples; finish() corrects it when the count came out different
// (which needs a seekable file).
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Opens `path` for writing (replacing it). On failure returns false and,
    // when `error` is given, says why.
    bool open(const std::string& path, uint32_t sampleRate, uint64_t expectedSamples, std::string* error);
    // Appends samples; after a failed write it drops everything and finish()
    // reports the failure.
    void append(const int16_t* samples, size_t count);
    // Makes the header match what was written and closes the file.
    bool finish(std::string* error);

    uint64_t samplesWritten() const { return written_; }

private:
    bool writeHeader(uint64_t samples);

    FILE* file_ = nullptr;
    std::string path_;
    uint32_t sampleRate_ = 0;
    uint64_t headerSamples_ = 0;
    uint64_t written_ = 0;
    std::string failure_;  // the first write error, kept for finish()
};

// The largest number of samples the RIFF size fields can describe.
constexpr uint64_t kMaxWavSamples = (0xFFFFFFFFull - 36) / 2;

// Writes `samples` at `sampleRate` to `path` (replacing it). On failure
// returns false and, when `error` is given, says why.
bool writeWavFile(const std::string& path, const std::vector<int16_t>& samples, uint32_t sampleRate,
                  std::string* error);
