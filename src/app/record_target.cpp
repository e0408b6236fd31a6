/*
 * Pairs each path of the ROM set with the recording's path and returns whatever findFileConflict
 * reports, unchanged.
 */
#include "app/record_target.h"

#include <vector>

#include "board/board.h"
#include "files/file_conflicts.h"

std::optional<std::string> recordingOverRomSet(const std::string& recordFile, const std::string& romSet) {
    std::vector<files::NamedPath> romFiles;
    for (const std::string& path : romSetFilePaths(romSet)) romFiles.push_back({"the ROM set", path});
    return files::findFileConflict(romFiles, {{"--record", recordFile}});
}
