// The console's profile, coverage and sources commands. A profile and a
// coverage count are kept only while on: off, the debugger tells nobody of
// the instructions that run and pays a test each for them.
#include <cstdio>
#include <filesystem>

#include "debugger/coverage.h"
#include "debugger/debug_console.h"
#include "debugger/source_map.h"
#include "debugger/symbol_table.h"
#include "files/replacing_file.h"
#include "machine/machine.h"
#include "board/board.h"

namespace {

// An average with two decimals: 3 calls in 2 frames give "1.50". With no frames there is nothing
// to divide by, and "-" stands in the column, in the CSV as well as on the screen.
std::string perFrame(uint64_t value, uint64_t frames) {
    if (frames == 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value) / static_cast<double>(frames));
    return text;
}

// Text with a comma, a quote or a line break is put in quotes, and quotes inside it are doubled:
// a,"b" becomes "a,""b""". Other text is returned unchanged.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// One row per routine in the report's order. The name is the one field passed through csvField,
// since the others are numbers or "-".
std::string profileCsv(const ProfileReport& report) {
    std::string out = "routine,calls,calls_a_frame,inclusive_cycles,inclusive_a_frame,exclusive_cycles,exclusive_a_frame\n";
    for (const RoutineProfile& r : report.routines)
        out += csvField(r.name) + "," + std::to_string(r.calls) + "," + perFrame(r.calls, report.frames) + "," +
               std::to_string(r.inclusive) + "," + perFrame(r.inclusive, report.frames) + "," +
               std::to_string(r.exclusive) + "," + perFrame(r.exclusive, report.frames) + "\n";
    return out;
}

}  // namespace

// Writes the text to path for the profile and coverage commands. It prints any error itself and
// returns false, so callers just add their line of success when it returns true.
bool DebugConsole::writeProfiling(const std::string& command, const std::string& path, const std::string& text) {
    if (const auto conflict = refusedTarget(command, path)) {
        out_ << "error: " << *conflict << "\n";
        return false;
    }
    std::string error;
    if (!files::writeWholeFile(path, text.data(), text.size(), &error)) {
        out_ << "error: " << error << "\n";
        return false;
    }
    return true;
}

// Uses the profile without a test, so one must be on; profileCommand makes sure of that before it
// calls.
void DebugConsole::showProfile() {
    const ProfileReport report = debugger_.profile()->report();
    out_ << "profile of " << report.frames << " frame(s): " << report.cycles << " cycles, "
         << perFrame(report.cycles, report.frames) << " a frame";
    // The range is shown once mostCycles is above zero; until then there are no figures for a
    // whole frame to give.
    if (report.mostCycles != 0)
        out_ << " (a whole frame " << report.fewestCycles << " to " << report.mostCycles << ")";
    out_ << "\n";
    char line[160];
    std::snprintf(line, sizeof line, "%-24s %9s %9s %12s %10s %12s %10s\n", "routine", "calls", "a frame",
                  "inclusive", "a frame", "exclusive", "a frame");
    out_ << line;
    for (const RoutineProfile& r : report.routines) {
        std::snprintf(line, sizeof line, "%-24s %9llu %9s %12llu %10s %12llu %10s\n", r.name.c_str(),
                      static_cast<unsigned long long>(r.calls), perFrame(r.calls, report.frames).c_str(),
                      static_cast<unsigned long long>(r.inclusive), perFrame(r.inclusive, report.frames).c_str(),
                      static_cast<unsigned long long>(r.exclusive), perFrame(r.exclusive, report.frames).c_str());
        out_ << line;
    }
}

// The order of the branches matters: "on" and "off" work without a profile, the test for null
// comes next, and reset, show and write after it all use the profile. A word that is none of these
// is taken as a file name.
bool DebugConsole::profileCommand(const Words& w) {
    const std::string what = w.size() > 1 ? w[1] : "";
    if (what == "on") {
        // A new profiler gets the labels and functions_ as they are now, so C functions read later
        // by sourcesCommand count from the next "profile on". Giving "on" while a profile is kept
        // replaces it and starts from nothing.
        std::vector<std::pair<uint16_t, std::string>> starts(symbols_.labels().begin(), symbols_.labels().end());
        debugger_.keepProfile(std::make_unique<Profiler>(machine_.board->memory, starts, functions_));
        out_ << "profile on: each routine's calls and cycles from here\n";
    } else if (what == "off") {
        debugger_.keepProfile(nullptr);
        out_ << "profile off\n";
    } else if (debugger_.profile() == nullptr) {
        out_ << "error: the profile is off (profile on keeps one from here)\n";
    } else if (what == "reset") {
        debugger_.profile()->reset();
        out_ << "profile reset: counted from here\n";
    } else if (what.empty()) {
        showProfile();
    } else if (writeProfiling("profile", what, profileCsv(debugger_.profile()->report()))) {
        out_ << "profile written to " << what << "\n";
    }
    return false;
}

// Follows the order of profileCommand, the null test ahead of everything that uses the counts.
bool DebugConsole::coverageCommand(const Words& w) {
    const std::string& what = w[1];
    if (what == "on") {
        debugger_.keepCoverage(std::make_unique<Coverage>());
        out_ << "coverage on: the instructions that run are counted from here\n";
    } else if (what == "off") {
        debugger_.keepCoverage(nullptr);
        out_ << "coverage off\n";
    } else if (debugger_.coverage() == nullptr) {
        out_ << "error: coverage is off (coverage on counts from here)\n";
    } else if (what == "reset") {
        debugger_.coverage()->reset();
        out_ << "coverage reset: counted from here\n";
    } else if (sourceLines_.empty()) {
        if (writeProfiling("coverage", what, debugger_.coverage()->ranRanges(machine_.board->memory)))
            out_ << "no source lines known (sources FILE reads them): the address ranges that ran written to "
                 << what << "\n";
    } else if (writeProfiling("coverage", what, debugger_.coverage()->tracefile(sourceLines_, "kelvoran"))) {
        out_ << "coverage written to " << what << " (lcov tracefile)\n";
    }
    return false;
}

// Reads into local variables and replaces sourceLines_ and functions_ after the reading has
// succeeded, so a file that can't be read leaves the earlier lines and functions in place.
bool DebugConsole::sourcesCommand(const Words& w) {
    const std::string& path = w[1];
    SourceLines lines;
    std::string error;
    std::vector<Profiler::Range> functions;
    // The extension decides: a .cdb gives lines and C functions, anything else is read as a
    // listing with the further words as folders. A listing gives no functions, so functions_ is
    // then emptied below.
    if (std::filesystem::path(path).extension() == ".cdb") {
        SourceMap map;
        if (!map.readFile(path, &error)) {
            out_ << "error: " << error << "\n";
            return false;
        }
        lines.takeFrom(map, std::filesystem::path(path).parent_path().string());
        for (const SourceFunction& f : map.functions()) functions.push_back({f.start, f.end, f.name});
    } else if (!lines.readListingFile(path, std::vector<std::string>(w.begin() + 2, w.end()), &error)) {
        out_ << "error: " << error << "\n";
        return false;
    }
    size_t count = 0;
    for (const SourceFileLines& file : lines.files()) count += file.lines.size();
    sourceLines_ = std::move(lines);
    functions_ = std::move(functions);
    // lines and functions have been moved from by now, so the message must use the members.
    out_ << count << " source line(s) with code in " << sourceLines_.files().size() << " file(s)";
    if (!functions_.empty()) out_ << ", " << functions_.size() << " C function(s) (routines from the next profile on)";
    out_ << "\n";
    return false;
}
