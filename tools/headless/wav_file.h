// Writes captured sound as a WAV file: mono, 16-bit signed PCM, little-endian.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "files/replacing_file.h"

// Streams samples to a WAV file as they come, so a long recording never sits
// in memory. The header written at the start already describes the expected
// number of samples; finish() corrects it when the count came out different.
// The samples go to a temporary file beside the target, which commit() puts
// in its place: a run that fails or is killed leaves the target as it was,
// never a file whose header claims more than it holds.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Checks `path` and opens the temporary beside it. On failure returns
    // false and, when `error` is given, says why.
    bool open(const std::string& path, uint32_t sampleRate, uint64_t expectedSamples, std::string* error);
    // Appends samples; after a failed write it drops everything and finish()
    // reports the failure.
    void append(const int16_t* samples, size_t count);
    // Makes the header match what was written; false when anything could
    // not be written.
    bool finish(std::string* error);
    // Puts the finished file in place of the target.
    bool commit(std::string* error) { return file_.commit(error); }
    // Drops the file; the target stays as it was.
    void discard() { file_.discard(); }

    uint64_t samplesWritten() const { return written_; }

private:
    bool writeHeader(uint64_t samples);

    files::ReplacingFile file_;
    std::string path_;
    uint32_t sampleRate_ = 0;
    uint64_t headerSamples_ = 0;
    uint64_t written_ = 0;
    std::string failure_;  // the first write error, kept for finish()
};

// The largest number of samples the RIFF size fields can describe.
constexpr uint64_t kMaxWavSamples = (0xFFFFFFFFull - 36) / 2;

// Writes `samples` at `sampleRate` to `path` (replacing it once complete). On failure
// returns false and, when `error` is given, says why.
bool writeWavFile(const std::string& path, const std::vector<int16_t>& samples, uint32_t sampleRate,
                  std::string* error);
