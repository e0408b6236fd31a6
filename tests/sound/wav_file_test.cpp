/*
 * Writes WAV files to the temporary folder, once with a single call and once as a stream, then
 * reads the raw bytes back and checks header fields and samples at their offsets. The streamed
 * recording goes through open, append, finish and commit in that order before it is read. The file
 * size is asserted before any field is read, because the byte readers do not check bounds.
 */
#include "headless/wav_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

uint32_t read32(const std::vector<uint8_t>& b, size_t at) {
    // WAV fields are little-endian. The top byte is cast before its shift because a byte promotes
    // to int, where 0x80 or more shifted by 24 does not fit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t read16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

TEST(WavFile, WritesMono16BitPcmThatReadsBack) {
    const auto path = std::filesystem::temp_directory_path() / ("kelvoran-wav-" + std::to_string(getpid()) + ".wav");
    const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 0x1234};
    std::string error;
    ASSERT_TRUE(writeWavFile(path.string(), samples, 48000, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);

    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own tag and size field: 56 - 8 = 48, which is 36 + 12.
    EXPECT_EQ(read32(b, 4), 36u + 12u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(read32(b, 16), 16u);
    EXPECT_EQ(read16(b, 20), 1u);      // PCM
    EXPECT_EQ(read16(b, 22), 1u);      // mono
    EXPECT_EQ(read32(b, 24), 48000u);  // samples per second
    EXPECT_EQ(read32(b, 28), 96000u);  // bytes per second
    EXPECT_EQ(read16(b, 32), 2u);      // block
    EXPECT_EQ(read16(b, 34), 16u);     // bits
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(read32(b, 40), 12u);
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(static_cast<int16_t>(read16(b, 44 + 2 * i)), samples[i]) << i;
}

TEST(WavFile, ReportsWhyItCouldNotWrite) {
    std::string error;
    EXPECT_FALSE(writeWavFile("/nonexistent-folder/x.wav", {1, 2}, 48000, &error));
    EXPECT_NE(error.find("/nonexistent-folder/x.wav"), std::string::npos);
    EXPECT_FALSE(writeWavFile("/nonexistent-folder/x.wav", {1, 2}, 48000, nullptr));
}

TEST(WavFile, StreamedRecordingGetsItsHeaderCorrectedWhenItEndsEarly) {
    const auto path =
        std::filesystem::temp_directory_path() / ("kelvoran-wav-stream-" + std::to_string(getpid()) + ".wav");
    WavWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(path.string(), 48000, 1000, &error)) << error;
    const int16_t first[] = {1, -2, 3};
    std::vector<int16_t> second(3000);  // longer than one conversion chunk
    // The values run from -9000 to 11993, so they fit 16 bits and no two are equal; a lost or
    // repeated chunk would show.
    for (size_t i = 0; i < second.size(); ++i) second[i] = static_cast<int16_t>(i * 7 - 9000);
    writer.append(first, 3);
    writer.append(second.data(), second.size());
    ASSERT_TRUE(writer.finish(&error)) << error;
    ASSERT_TRUE(writer.commit(&error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);

    ASSERT_EQ(b.size(), 44u + 2 * 3003);
    // The sizes follow the 3003 samples appended, not the 1000 given to open.
    EXPECT_EQ(read32(b, 4), 36u + 2 * 3003);
    EXPECT_EQ(read32(b, 40), 2u * 3003);
    EXPECT_EQ(static_cast<int16_t>(read16(b, 44 + 2)), -2);
    for (size_t i = 0; i < second.size(); ++i)
        ASSERT_EQ(static_cast<int16_t>(read16(b, 44 + 6 + 2 * i)), second[i]) << i;
}

}  // namespace
