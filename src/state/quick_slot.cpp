/*
 * Builds the file names of quick-slot states and reads back which ROM set a state belongs to. A
 * name joins the set's folder or zip name, a tag computed from its identity and, except for slot
 * 0, the slot number. The state and its picture share that stem, so they differ in their ending
 * alone. Nothing here opens or creates a file, though naming a set does consult the file system to
 * resolve its path.
 */
#include "state/quick_slot.h"


#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "checksum/crc32.h"
#include "state/state_format.h"

namespace fs = std::filesystem;

namespace state {

// An empty variable counts as not set, and the first usable one wins: with HOME set, APPDATA is
// not looked at, on Windows either.
fs::path stateDirectory(const char* xdgDataHome, const char* home, const char* appData) {
    // A relative XDG_DATA_HOME is invalid and is ignored.
    if (xdgDataHome != nullptr && xdgDataHome[0] != '\0' && fs::path(xdgDataHome).is_absolute())
        return fs::path(xdgDataHome) / "kelvoran";
    if (home != nullptr && home[0] != '\0') return fs::path(home) / ".local" / "share" / "kelvoran";
    if (appData != nullptr && appData[0] != '\0') return fs::path(appData) / "kelvoran";
    return {};
}

fs::path stateDirectory() {
    return stateDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("APPDATA"));
}

std::string romSetName(const fs::path& romSet) {
    std::error_code error;
    fs::path path = romSet.empty() ? fs::path(".") : romSet;
    fs::path absolute = fs::weakly_canonical(fs::absolute(path, error), error);
    // When the path cannot be resolved on the disk it is tidied as text alone, which leaves links
    // unresolved.
    if (error) absolute = fs::absolute(path, error).lexically_normal();
    // "roms/" names the folder "roms", not an empty last part.
    if (!absolute.has_filename() && absolute.has_parent_path()) absolute = absolute.parent_path();
    std::string name = absolute.filename().string();
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The lower-case copy serves the comparison only, so "Set.ZIP" gives "Set" with its capitals
    // kept. A file named just ".zip" keeps its name, as nothing would be left of it.
    if (lower.size() > 4 && lower.ends_with(".zip")) name.resize(name.size() - 4);
    return name.empty() ? "rom-set" : name;  // the root folder has no name
}

std::string identityTag(const RomSetIdentity& identity) {
    uint8_t recorded[kRomSetIdentitySize];
    // Shifts give the same little-endian bytes on every host: identity[2] fills bytes 8 to 11,
    // lowest first.
    for (size_t i = 0; i < identity.size(); ++i)
        for (int k = 0; k < 4; ++k) recorded[4 * i + k] = static_cast<uint8_t>(identity[i] >> (8 * k));
    char tag[9];
    std::snprintf(tag, sizeof tag, "%08X", static_cast<unsigned>(checksum::crc32(recorded, sizeof recorded)));
    return tag;
}

namespace {

std::string slotStem(const fs::path& romSet, const RomSetIdentity& identity, int slot) {
    std::string stem = romSetName(romSet) + "-" + identityTag(identity);
    if (slot != 0) stem += "." + std::to_string(slot);
    return stem;
}

}  // namespace

fs::path quickSlotPath(const fs::path& directory, const fs::path& romSet, const RomSetIdentity& identity, int slot) {
    // The ending is appended as text. Replacing the extension would take the ".3" of slot 3 for
    // one and lose the slot number.
    return directory / (slotStem(romSet, identity, slot) + ".state");
}

fs::path quickSlotPicturePath(const fs::path& directory, const fs::path& romSet, const RomSetIdentity& identity,
                              int slot) {
    return directory / (slotStem(romSet, identity, slot) + ".png");
}

fs::path legacyQuickSlotPath(const fs::path& directory, const fs::path& romSet) {
    return directory / (romSetName(romSet) + ".state");
}

// Looks at the length and the magic alone, so a result does not mean that the state would load.
// The length test comes first because it guards the reads after it: 16 + 36 = 52 bytes are needed.
std::optional<RomSetIdentity> recordedRomSet(const std::vector<uint8_t>& state) {
    if (state.size() < kRomSetOffset + kRomSetIdentitySize || std::memcmp(state.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    RomSetIdentity identity{};
    for (size_t i = 0; i < identity.size(); ++i)
        for (int k = 0; k < 4; ++k)
            identity[i] |= static_cast<uint32_t>(state[kRomSetOffset + 4 * i + k]) << (8 * k);
    return identity;
}

}  // namespace state
