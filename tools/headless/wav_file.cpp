#include "wav_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool writeWavFile(const std::string& path, const std::vector<int16_t>& samples, uint32_t sampleRate,
                  std::string* error) {
    constexpr uint16_t kChannels = 1, kBits = 16, kBlockAlign = kChannels * kBits / 8;
    constexpr uint64_t kLargest = 0xFFFFFFFFull - 36;  // what the RIFF size fields can describe
    const uint64_t dataBytes = static_cast<uint64_t>(samples.size()) * kBlockAlign;
    if (sampleRate == 0) return fail(error, "sample rate 0");
    if (dataBytes > kLargest) return fail(error, "too many samples for one WAV file");

    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    putTag(bytes, "RIFF");
    put32(bytes, static_cast<uint32_t>(36 + dataBytes));
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    put32(bytes, 16);
    put16(bytes, 1);  // PCM
    put16(bytes, kChannels);
    put32(bytes, sampleRate);
    put32(bytes, sampleRate * kBlockAlign);
    put16(bytes, kBlockAlign);
    put16(bytes, kBits);
    putTag(bytes, "data");
    put32(bytes, static_cast<uint32_t>(dataBytes));
    for (int16_t s : samples) put16(bytes, static_cast<uint16_t>(s));

    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return fail(error, "cannot open " + path + ": " + std::strerror(errno));
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return fail(error, "cannot write " + path + ": " + std::strerror(errno));
    if (std::fclose(file.release()) != 0) return fail(error, "cannot finish " + path + ": " + std::strerror(errno));
    return true;
}
