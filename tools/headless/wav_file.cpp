/*
 * Encodes samples as little-endian bytes behind a 44-byte header and hands them to a replacing
 * file. The calls go open, append as often as needed, finish, then commit. The first error in
 * append is kept in failure_, which turns later appends into no-ops until finish reports it. Since
 * open resets neither the count nor that error, one writer serves one file.
 */
#include "wav_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr uint16_t kChannels = 1, kBits = 16, kBlockAlign = kChannels * kBits / 8;
// 12 bytes of RIFF and WAVE tags and size, 24 of format chunk, 8 of data chunk header; must equal
// what writeHeader puts.
constexpr long kHeaderBytes = 44;

// Shifting bytes out makes the result independent of the host's byte order: 0x1234 becomes 34 12.
// The pointer is taken by reference so that successive puts follow on.
void put16(uint8_t*& out, uint16_t v) {
    *out++ = static_cast<uint8_t>(v);
    *out++ = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t*& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) *out++ = static_cast<uint8_t>(v >> shift);
}

void putTag(uint8_t*& out, const char* tag) {
    std::memcpy(out, tag, 4);
    out += 4;
}

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

WavWriter::~WavWriter() = default;

bool WavWriter::open(const std::string& path, uint32_t sampleRate, uint64_t expectedSamples, std::string* error) {
    if (sampleRate == 0) return fail(error, "sample rate 0");
    path_ = path;
    sampleRate_ = sampleRate;
    if (!file_.open(path, error)) return false;
    // The clamp keeps the size fields within 32 bits.
    if (!writeHeader(std::min(expectedSamples, kMaxWavSamples)))
        return fail(error, "cannot write " + path + ": " + std::strerror(errno));
    return true;
}

bool WavWriter::writeHeader(uint64_t samples) {
    const auto dataBytes = static_cast<uint32_t>(samples * kBlockAlign);
    uint8_t header[kHeaderBytes];
    uint8_t* out = header;
    putTag(out, "RIFF");
    // Counts everything after the first 8 bytes: 800 samples give 1600 data bytes and 1636 here.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, kChannels);
    put32(out, sampleRate_);
    put32(out, sampleRate_ * kBlockAlign);
    put16(out, kBlockAlign);
    put16(out, kBits);
    putTag(out, "data");
    put32(out, dataBytes);
    headerSamples_ = samples;
    return std::fwrite(header, 1, sizeof header, file_.stream()) == sizeof header;
}

void WavWriter::append(const int16_t* samples, size_t count) {
    if (!file_.isOpen() || !failure_.empty()) return;
    // A batch that would cross the limit is refused whole. The subtraction can't wrap, because
    // written_ never passes the limit.
    if (count > kMaxWavSamples - written_) {
        failure_ = "too many samples for one WAV file";
        return;
    }
    uint8_t bytes[2048];
    while (count > 0) {
        // At most 1024 samples per round: 2500 go out as 1024, 1024 and 452.
        const size_t chunk = std::min(count, sizeof bytes / 2);
        uint8_t* out = bytes;
        for (size_t i = 0; i < chunk; ++i) put16(out, static_cast<uint16_t>(samples[i]));
        if (std::fwrite(bytes, 2, chunk, file_.stream()) != chunk) {
            failure_ = "cannot write " + path_ + ": " + std::strerror(errno);
            return;
        }
        written_ += chunk;
        samples += chunk;
        count -= chunk;
    }
}

bool WavWriter::finish(std::string* error) {
    if (!file_.isOpen()) return fail(error, "no WAV file open");
    // Rewriting leaves the file position just behind the header, so nothing may be appended after
    // this.
    if (failure_.empty() && written_ != headerSamples_ &&
        (std::fseek(file_.stream(), 0, SEEK_SET) != 0 || !writeHeader(written_)))
        failure_ = "cannot correct the header of " + path_ + ": " + std::strerror(errno);
    // Flushing brings out write errors still hidden in the buffer before commit can replace the
    // target.
    if (failure_.empty() && std::fflush(file_.stream()) != 0)
        failure_ = "cannot finish " + path_ + ": " + std::strerror(errno);
    if (!failure_.empty()) {
        file_.discard();
        return fail(error, failure_);
    }
    return true;
}

bool writeWavFile(const std::string& path, const std::vector<int16_t>& samples, uint32_t sampleRate,
                  std::string* error) {
    // Checked before opening, so an oversized request touches no file.
    if (samples.size() > kMaxWavSamples) return fail(error, "too many samples for one WAV file");
    WavWriter writer;
    if (!writer.open(path, sampleRate, samples.size(), error)) return false;
    writer.append(samples.data(), samples.size());
    return writer.finish(error) && writer.commit(error);
}
