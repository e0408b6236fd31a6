// A StateSection made from a description of its fields:
//
//     struct Fields {
//         static constexpr char kTag[5] = "XXXX";
//         struct Record { ... };                          // the section's values
//         static Record capture(const Machine&);          // the machine's values now
//         template <class Archive> static void visit(Archive&, Record&);  // see state_archive.h
//         static void apply(Machine&, const Record&);     // puts a record in
//         // optional, for values the machine could not take:
//         static bool check(const Record&);
//         static constexpr const char* kOutOfRange = "corrupt (...)";
//     };
//
// A load reads into a staging record that starts as capture() of the machine
// (so a record may carry values of this machine that the state does not hold),
// checks it, and only in apply touches the machine.
#pragma once

#include <concepts>
#include <string>

#include "state/state_archive.h"
#include "state/state_section.h"

namespace state {

template <class Fields>
concept CheckedFields = requires(const typename Fields::Record& record) {
    { Fields::check(record) } -> std::same_as<bool>;
    Fields::kOutOfRange;
};

template <class Fields>
class FieldSection final : public StateSection {
public:
    using Record = typename Fields::Record;

    const char* tag() const override { return Fields::kTag; }

    size_t size() const override {
        SizeArchive archive;
        Record record{};
        Fields::visit(archive, record);
        return archive.size();
    }

    void save(const Machine& machine, ByteWriter& out) const override {
        Record record = Fields::capture(machine);
        WriteArchive archive(out);
        Fields::visit(archive, record);
    }

    bool decode(const Machine& machine, ByteReader& in, std::string* reason) override {
        staged_ = Fields::capture(machine);
        ReadArchive archive(in);
        Fields::visit(archive, staged_);
        if (!in.ok()) return false;
        bool valid = archive.flagsValid();
        if constexpr (CheckedFields<Fields>) {
            valid = valid && Fields::check(staged_);
            if (!valid && reason) *reason = Fields::kOutOfRange;
        }
        return valid;
    }

    void apply(Machine& machine) const override { Fields::apply(machine, staged_); }

private:
    Record staged_{};
};

}  // namespace state
