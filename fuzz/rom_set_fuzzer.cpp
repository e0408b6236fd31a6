// Fuzz target: loading a ROM set from a folder or a .zip archive and running a
// few frames of the machine on it, through kelvoran-headless.
//
// The first byte shapes the set: bits 0-1 the number of frames (1 to 4).
//
// Bit 4 set: the rest of the input is written as it is to a .zip file, so that
// our zip reader meets broken directories, bad CRCs, wrong sizes, odd names and
// members claiming huge sizes. Checked: the run ends, and either succeeds or
// is refused with the file's message and a second line naming the archive.
//
// Bit 4 clear: the nine files are made from the rest of the input. With bit 7
// clear every file gets its full size, its bytes taken from the rest of the
// input in turn (cycled), so that short inputs still make whole sets of random
// programs and graphics; with bit 7 set the files take consecutive pieces of
// the rest as they come, so later files are short or missing; bit 6 makes the
// first file one byte longer than its slot. Bit 5 clear: the files go to a
// folder. Bit 5 set: they go into a .zip archive made by libzip, inside one top
// folder with bit 3, stored rather than deflated with bit 2.
// Checked: the run ends; it succeeds exactly when every file is there and long
// enough, and otherwise fails with the file's message and a second line naming
// the file and the reason.
//
// Either way, a set accepted from a zip is loaded again and each of its files
// compared with the members as read here on their own, each to its end with
// its CRC checked: the loaded bytes are the first bytes of a whole member of
// that name.
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <zip.h>
#include <zlib.h>

#include "board/board.h"
#include "headless_runner.h"
#include "zip_maker.h"

namespace {

struct RomFile {
    const char* name;
    size_t size;
};

// In the order the board reads them.
const RomFile kRomSet[] = {
    {"zentomax.6e", 4096}, {"zentomax.6f", 4096}, {"zentomax.6h", 4096}, {"zentomax.6j", 4096},
    {"82s126.1m", 256},    {"zentomax.5e", 4096}, {"zentomax.5f", 4096}, {"82s123.7f", 32},
    {"82s126.4a", 256},
};

[[noreturn]] void fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "ROM set fuzzer: %s: %s\n", what, detail.c_str());
    std::abort();
}

// One folder for the whole process, removed at exit. The name is kept on the
// heap, never destroyed, so that it outlives the exit handler that needs it.
const std::string& romFolder() {
    static const std::string* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvoran-fuzz-roms-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) fault("cannot create a folder", pattern);
        auto* name = new std::string(pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(romFolder(), ignored);
        });
        return name;
    }();
    return *folder;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) fault("cannot write", path);
    std::fclose(file);
}

// The run's failure lines. A program may stop on an unrecognised instruction;
// that is told, not a failure.
std::string failureLines(const std::string& err) {
    std::string failures;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (line.find("on an unrecognised instruction") == std::string::npos) failures += line + "\n";
    return failures;
}

// A refusal is the file's message, then a second line naming the file (under
// the set's folder or archive) and the reason.
bool isRefusalNamingTheFile(int code, const std::string& failures, const std::string& setPath) {
    const size_t firstEnd = failures.find('\n');
    return code == 1 && std::count(failures.begin(), failures.end(), '\n') == 2 && firstEnd != std::string::npos &&
           failures.compare(firstEnd + 1, setPath.size(), setPath) == 0;
}

int runOn(const std::string& setPath, int frames, std::string* failures) {
    std::ostringstream out, err;
    const int code = runHeadlessMain({"--rom-dir", setPath, "--frames", std::to_string(frames)}, out, err);
    *failures = failureLines(err.str());
    return code;
}

// Larger members are refused by the loader; reading them here too would only slow the target.
constexpr zip_uint64_t kLargestMember = 4 * 1024 * 1024;

struct WholeMember {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The archive's members that read to their end with the length and the CRC
// (zlib's crc32) the archive declares for them, read without the loader.
std::vector<WholeMember> wholeMembers(const std::string& archivePath) {
    std::vector<WholeMember> whole;
    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) return whole;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t declared;
        const char* name = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
        if (name == nullptr || zip_stat_index(archive, index, 0, &declared) != 0) continue;
        if ((declared.valid & ZIP_STAT_SIZE) == 0 || (declared.valid & ZIP_STAT_CRC) == 0 ||
            declared.size > kLargestMember)
            continue;
        zip_file_t* file = zip_fopen_index(archive, index, 0);
        if (file == nullptr) continue;
        std::vector<uint8_t> bytes(static_cast<size_t>(declared.size) + 1);
        size_t got = 0;
        bool failed = false;
        while (got < bytes.size()) {
            const zip_int64_t n = zip_fread(file, bytes.data() + got, bytes.size() - got);
            if (n <= 0) {
                failed = n < 0;
                break;
            }
            got += static_cast<size_t>(n);
        }
        zip_fclose(file);
        if (failed || got != declared.size) continue;
        bytes.resize(got);
        if (crc32(0, bytes.data(), static_cast<uInt>(bytes.size())) != declared.crc) continue;
        whole.push_back({name, std::move(bytes)});
    }
    zip_discard(archive);
    return whole;
}

// "name" or "folder/name", whatever the case.
bool couldHold(const std::string& member, const char* file) {
    const size_t slash = member.find('/');
    const std::string base = slash == std::string::npos ? member : member.substr(slash + 1);
    return base.find('/') == std::string::npos && strcasecmp(base.c_str(), file) == 0;
}

// Each file of an accepted set is loaded as the first bytes of a whole member that could be it.
void checkLoadedFromWholeMembers(const std::string& archivePath) {
    const std::vector<WholeMember> whole = wholeMembers(archivePath);
    Board board(archivePath.c_str());
    for (int i = 0; i < kRomFileCount; ++i) {
        const RomFile& rom = kRomSet[i];
        const bool matched = std::any_of(whole.begin(), whole.end(), [&](const WholeMember& member) {
            return couldHold(member.name, rom.name) && member.bytes.size() >= rom.size &&
                   crc32(0, member.bytes.data(), static_cast<uInt>(rom.size)) == board.romFiles[i].crc32;
        });
        if (!matched) fault("a file was loaded from a zip as no whole member holds it", rom.name);
    }
}

// Hostile archive bytes: whatever libzip makes of them, the set loads or is
// refused in the one way.
void runRawArchive(const uint8_t* bytes, size_t size, int frames) {
    const std::string archive = romFolder() + "/raw.zip";
    writeFile(archive, std::vector<uint8_t>(bytes, bytes + size));
    std::string failures;
    const int code = runOn(archive, frames, &failures);
    if (code == 0 && failures.empty()) {
        checkLoadedFromWholeMembers(archive);
        return;
    }
    if (!isRefusalNamingTheFile(code, failures, archive))
        fault("an archive was neither loaded nor refused with its message and the file's reason", failures);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t shape = data[0];
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    const int frames = (shape & 3) + 1;
    if ((shape & 0x10) != 0) {
        runRawArchive(rest, restSize, frames);
        return 0;
    }
    const bool pieces = (shape & 0x80) != 0;
    const bool zipped = (shape & 0x20) != 0;

    bool complete = true;
    size_t at = 0;
    std::vector<ZipMember> members;
    for (const RomFile& rom : kRomSet) {
        const std::string path = romFolder() + "/" + rom.name;
        std::vector<uint8_t> bytes;
        if (pieces) {
            if (at >= restSize) {
                if (!zipped) std::filesystem::remove(path);
                complete = false;
                continue;
            }
            const size_t take = std::min(rom.size, restSize - at);
            bytes.assign(rest + at, rest + at + take);
            at += take;
            complete = complete && take == rom.size;
        } else {
            bytes.resize(rom.size);
            for (uint8_t& b : bytes) b = restSize == 0 ? 0 : rest[at++ % restSize];
        }
        if (&rom == &kRomSet[0] && (shape & 0x40) != 0) bytes.push_back(0xA5);
        if (zipped)
            members.push_back({std::string((shape & 0x08) != 0 ? "set/" : "") + rom.name, std::move(bytes)});
        else
            writeFile(path, bytes);
    }
    std::string setPath = romFolder();
    if (zipped) {
        setPath += "/made.zip";
        writeZip(setPath, members, (shape & 0x04) != 0 ? ZipMethod::store : ZipMethod::deflate);
    }

    std::string failures;
    const int code = runOn(setPath, frames, &failures);
    if (complete && (code != 0 || !failures.empty())) fault("a whole ROM set did not run", failures);
    if (complete && zipped) checkLoadedFromWholeMembers(setPath);
    if (!complete && !isRefusalNamingTheFile(code, failures, setPath))
        fault("an incomplete ROM set was not refused with its message and the file's reason", failures);
    return 0;
}
