// FFmpeg's own command-line tools as the judges of our video files: ffprobe
// for what the streams say, ffmpeg to decode a frame or the sound.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ffmpeg_tools {

inline bool available() {
    return std::system("ffprobe -version >/dev/null 2>&1") == 0 && std::system("ffmpeg -version >/dev/null 2>&1") == 0;
}

constexpr const char* kMissing = "ffmpeg and ffprobe are not installed (scripts/install-deps.sh --test installs them)";

inline std::string quoted(const std::string& text) { return "'" + text + "'"; }

inline std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
        pclose(pipe);
    }
    return text;
}

// Each stream's fields, by codec type ("video", "audio"): counted packets
// (nb_read_packets), r_frame_rate, sample_rate, width, height, codec_name.
inline std::map<std::string, std::map<std::string, std::string>> probeStreams(const std::string& path) {
    std::istringstream lines(output("ffprobe -v error -count_packets -show_entries "
                                    "stream=codec_type,codec_name,r_frame_rate,nb_read_packets,sample_rate,width,"
                                    "height,channels -of compact " +
                                    quoted(path)));
    std::map<std::string, std::map<std::string, std::string>> streams;
    for (std::string line; std::getline(lines, line);) {
        std::map<std::string, std::string> fields;
        std::istringstream items(line);
        for (std::string item; std::getline(items, item, '|');)
            if (const size_t equals = item.find('='); equals != std::string::npos)
                fields[item.substr(0, equals)] = item.substr(equals + 1);
        if (fields.count("codec_type") != 0) streams[fields["codec_type"]] = fields;
    }
    return streams;
}

inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Frame `index` (from 0) of the video, or any picture file, as RGB bytes.
inline std::vector<uint8_t> decodeFrameRgb(const std::string& path, int index, const std::string& scratch) {
    std::remove(scratch.c_str());
    std::system(("ffmpeg -v error -y -i " + quoted(path) + " -vf 'select=eq(n\\," + std::to_string(index) +
                 ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 " + quoted(scratch))
                    .c_str());
    return readBytes(scratch);
}

// The sound as mono signed 16-bit samples at 48 kHz.
inline std::vector<int16_t> decodeSound(const std::string& path, const std::string& scratch) {
    std::remove(scratch.c_str());
    std::system(("ffmpeg -v error -y -i " + quoted(path) + " -map 0:a -f s16le -ac 1 -ar 48000 " + quoted(scratch))
                    .c_str());
    const std::vector<uint8_t> bytes = readBytes(scratch);
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

// Peak signal-to-noise ratio of two pictures of the same size, in dB; 0 when
// the sizes differ, 100 when they are the same.
inline double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.empty() || a.size() != b.size()) return 0;
    double squares = 0;
    for (size_t i = 0; i < a.size(); ++i) squares += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    if (squares == 0) return 100;
    return 10 * std::log10(255.0 * 255.0 * a.size() / squares);
}

// RGB bytes of 0x00RRGGBB pixels, each made a scale x scale square.
inline std::vector<uint8_t> scaledRgb(const uint32_t* pixels, int width, int height, int scale) {
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(width) * height * scale * scale * 3);
    for (int y = 0; y < height * scale; ++y)
        for (int x = 0; x < width * scale; ++x) {
            const uint32_t pixel = pixels[(y / scale) * width + x / scale];
            rgb.insert(rgb.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
        }
    return rgb;
}

}  // namespace ffmpeg_tools
