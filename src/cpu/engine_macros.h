// Building blocks of the execution engine's instruction routines. They work on
// the working registers that cpuRun keeps in locals:
//   mem            the memory image (re-read when a handler changed the record)
//   a, f           A and F
//   bc, de, hl     the register pairs
//   sp             the record's own stack pointer, not a copy: the compiler
//                  found no register for it anyway, and in the record it
//                  needs no copying around handler calls
//   pc             program counter
//   rem            cycles left in the run
//   op, ea         the opcode byte being decoded and the index-bit effective address
//   failCost       the cost of an instruction that did not fit
// Only cpu/engine.cpp includes this header.
#pragma once

#include <cstdint>

#include "cpu/core_state.h"

// ---- record synchronisation around handler calls ----

// Brings the record and the budget left up to date before a handler runs (the
// cycle counter follows from the budget, see cpu/core_state.h). A and F stay
// in their working copies: the record's af is not valid during a handler call,
// and A and F survive the call whatever a handler does to the record.
#define SYNC_OUT()                                                                 \
    do {                                                                           \
        record.pc = pc;                                                            \
        record.bc = bc;                                                            \
        record.de = de;                                                            \
        record.hl = hl;                                                            \
        cyclesRemaining = rem;                                                     \
    } while (0)

// Takes back what a handler may have changed: the registers in the record,
// the memory image, and the budget (cpuEndSlice).
#define SYNC_IN()                                                                  \
    do {                                                                           \
        TAKE_REGISTERS_BACK();                                                     \
        TAKE_RUN_BACK();                                                           \
    } while (0)

#define TAKE_REGISTERS_BACK()                                                      \
    do {                                                                           \
        pc = record.pc;                                                            \
        bc = record.bc;                                                            \
        de = record.de;                                                            \
        hl = record.hl;                                                            \
    } while (0)

#define TAKE_RUN_BACK()                                                            \
    do {                                                                           \
        mem = record.memoryBase;                                                   \
        rem = cyclesRemaining;                                                     \
    } while (0)

// Registers back into the record at an exit.
#define WRITE_BACK()                                                               \
    do {                                                                           \
        record.pc = pc;                                                            \
        record.bc = bc;                                                            \
        record.de = de;                                                            \
        record.hl = hl;                                                            \
        record.af = static_cast<uint16_t>((a << 8) | f);                           \
    } while (0)

// ---- the debugger's engine ----

// Built with KELVORAN_CPU_DEBUG_HOOKS (cpuRunDebugged, cpu/cpu_debug.h), the
// engine calls the installed hooks before every instruction, with the record
// complete, and takes every register back afterwards, since a debugger may
// change them there; it tells them of every data access too. cpuRun has
// neither: both macros are empty in it.
#ifdef KELVORAN_CPU_DEBUG_HOOKS
#define DEBUG_BEFORE_INSTRUCTION()                                                 \
    do {                                                                           \
        if (debugHooks != nullptr) {                                               \
            WRITE_BACK();                                                          \
            cyclesRemaining = rem;                                                 \
            const bool stop_ = debugHooks->beforeInstruction(pc, debugHooks->user); \
            if (recordChangedByHost) {                                             \
                recordChangedByHost = false;                                       \
                followInstalledLists();                                            \
            }                                                                      \
            a = static_cast<uint8_t>(record.af >> 8);                              \
            f = static_cast<uint8_t>(record.af);                                   \
            TAKE_REGISTERS_BACK();                                                 \
            TAKE_RUN_BACK();                                                       \
            if (stop_) goto debug_stop;                                            \
        }                                                                          \
    } while (0)
#define DEBUG_ACCESS(kind, address, value)                                         \
    do {                                                                           \
        if (debugHooks != nullptr)                                                 \
            debugHooks->access((kind), static_cast<uint16_t>(address),             \
                               static_cast<uint8_t>(value), debugHooks->user);     \
    } while (0)
#else
#define DEBUG_BEFORE_INSTRUCTION() \
    do {                           \
    } while (0)
#define DEBUG_ACCESS(kind, address, value) \
    do {                                   \
    } while (0)
#endif

// ---- charging ----

// Charges an instruction's cost before it runs. When it does not fit, PC goes
// back `back` bytes to the instruction's first byte and the run ends. The empty
// asm statement gives each failure its own block: without it the compiler sets
// failCost before the test, on the path of every instruction that fits.
#define CHARGE_BACK(cost, back)                              \
    do {                                                     \
        rem -= (cost);                                       \
        if (__builtin_expect(rem < 0, 0)) {                  \
            __asm__ volatile("");                            \
            failCost = (cost);                               \
            goto budget_fail_##back;                         \
        }                                                    \
    } while (0)

#define CHARGE(cost) CHARGE_BACK(cost, 1)         // unprefixed
#define CHARGE_PREFIXED(cost) CHARGE_BACK(cost, 2)  // CB, ED, DD, FD
#define CHARGE_INDEX_BIT(cost) CHARGE_BACK(cost, 4) // DD CB d op, FD CB d op

// Cycles an instruction incurs while running; no check of their own.
#define EXTRA(cost) (rem -= (cost))

// ---- decoding ----

#define NEXT()                                \
    do {                                      \
        DEBUG_BEFORE_INSTRUCTION();           \
        op = mem[pc];                         \
        pc = static_cast<uint16_t>(pc + 1);   \
        goto *baseTable[op];                  \
    } while (0)

#define FETCH8(dst)                           \
    do {                                      \
        (dst) = mem[pc];                      \
        pc = static_cast<uint16_t>(pc + 1);   \
    } while (0)

// The destination may be pc itself (JP nn), so pc moves on before it is assigned.
#define FETCH16(dst)                                                                               \
    do {                                                                                           \
        const uint16_t fetched_ = static_cast<uint16_t>(mem[pc] | (mem[static_cast<uint16_t>(pc + 1)] << 8)); \
        pc = static_cast<uint16_t>(pc + 2);                                                        \
        (dst) = fetched_;                                                                          \
    } while (0)

// ---- accesses through the handler lists ----

// After a handler call. The reference engine takes everything back from the
// record every time. cpuRun always takes back the register pairs and PC:
// the record holds what SYNC_OUT put there unless the handler changed it, and
// reading them back leaves them dead across the call, which frees registers
// for A and the memory image everywhere else. The rest comes back only when the
// handler called a function that changes the record or the counters, and the
// page map is derived again when the record now names other lists.
#ifdef KELVORAN_CPU_LIST_WALK
#define RESUME_AFTER_HANDLER() SYNC_IN()
#else
#define RESUME_AFTER_HANDLER()                                       \
    do {                                                             \
        if (__builtin_expect(recordChangedByHost, 0)) {              \
            recordChangedByHost = false;                             \
            TAKE_RUN_BACK();                                         \
            followInstalledLists();                                  \
        }                                                            \
        TAKE_REGISTERS_BACK();                                       \
    } while (0)
#endif

#define CALL_READ_HANDLER(dst, entry, address)                                     \
    do {                                                                           \
        SYNC_OUT();                                                                \
        (dst) = static_cast<uint8_t>((entry)->handler((address), (entry)));       \
        RESUME_AFTER_HANDLER();                                                    \
    } while (0)

#define CALL_WRITE_HANDLER(entry, address, value)                                  \
    do {                                                                           \
        SYNC_OUT();                                                                \
        (entry)->handler((address), (value), (entry));                             \
        RESUME_AFTER_HANDLER();                                                    \
    } while (0)

#ifdef KELVORAN_CPU_LIST_WALK

// The reference engine walks each list from its head on every access.

#define READ_MEM(dst, address)                                                     \
    do {                                                                           \
        const uint16_t ra_ = static_cast<uint16_t>(address);                      \
        for (const MemReadRange* re_ = record.memReadList;; ++re_) {              \
            const uint16_t lo_ = static_cast<uint16_t>(re_->low);                 \
            if (lo_ == 0xFFFF) {                                                   \
                (dst) = mem[ra_];                                                  \
                break;                                                             \
            }                                                                      \
            if (ra_ >= lo_ && ra_ <= static_cast<uint16_t>(re_->high)) {          \
                CALL_READ_HANDLER(dst, re_, ra_);                                  \
                break;                                                             \
            }                                                                      \
        }                                                                          \
    } while (0)

#define WRITE_MEM(address, value)                                                  \
    do {                                                                           \
        const uint16_t wa_ = static_cast<uint16_t>(address);                      \
        const uint8_t wv_ = static_cast<uint8_t>(value);                          \
        for (const MemWriteRange* we_ = record.memWriteList;; ++we_) {            \
            const uint16_t lo_ = static_cast<uint16_t>(we_->low);                 \
            if (lo_ == 0xFFFF) {                                                   \
                mem[wa_] = wv_;                                                    \
                break;                                                             \
            }                                                                      \
            if (wa_ >= lo_ && wa_ <= static_cast<uint16_t>(we_->high)) {          \
                CALL_WRITE_HANDLER(we_, wa_, wv_);                                 \
                break;                                                             \
            }                                                                      \
        }                                                                          \
    } while (0)

#define READ_PORT(dst, port)                                                       \
    do {                                                                           \
        const uint16_t rp_ = static_cast<uint16_t>(port);                         \
        (dst) = 0xFF;                                                              \
        for (const PortReadRange* pe_ = record.portReadList; pe_->low != 0xFFFF; ++pe_) { \
            if (rp_ >= pe_->low && rp_ <= pe_->high) {                             \
                CALL_READ_HANDLER(dst, pe_, rp_);                                  \
                break;                                                             \
            }                                                                      \
        }                                                                          \
    } while (0)

#define WRITE_PORT(port, value)                                                    \
    do {                                                                           \
        const uint16_t wp_ = static_cast<uint16_t>(port);                         \
        const uint8_t pv_ = static_cast<uint8_t>(value);                          \
        for (const PortWriteRange* pe_ = record.portWriteList; pe_->low != 0xFFFF; ++pe_) { \
            if (wp_ >= pe_->low && wp_ <= pe_->high) {                             \
                CALL_WRITE_HANDLER(pe_, wp_, pv_);                                 \
                break;                                                             \
            }                                                                      \
        }                                                                          \
    } while (0)

#else

// Through the page map (cpu/page_map.h): a page no entry covers goes straight
// to the image, a page wholly taken by one entry straight to its handler; in
// the others only the page's candidates are checked, in list order.

#define READ_MEM_ROUTED(dst, address)                                              \
    do {                                                                           \
        const uint16_t ra_ = static_cast<uint16_t>(address);                      \
        const uintptr_t route_ = pageMap.readPages[ra_ >> 8];                      \
        if (__builtin_expect(route_ == 0, 1)) {                                    \
            (dst) = mem[ra_];                                                      \
            break;                                                                 \
        }                                                                          \
        const MemReadRange* re_;                                                   \
        if (route_ & kWholePage) {                                                 \
            re_ = reinterpret_cast<const MemReadRange*>(route_ - kWholePage);      \
        } else {                                                                   \
            const MemReadRange* const* rc_ = reinterpret_cast<const MemReadRange* const*>(route_); \
            while ((re_ = *rc_) != nullptr &&                                      \
                   (ra_ < static_cast<uint16_t>(re_->low) || ra_ > static_cast<uint16_t>(re_->high))) { \
                ++rc_;                                                             \
            }                                                                      \
            if (re_ == nullptr) {                                                  \
                (dst) = mem[ra_];                                                  \
                break;                                                             \
            }                                                                      \
        }                                                                          \
        CALL_READ_HANDLER(dst, re_, ra_);                                          \
    } while (0)

#define WRITE_MEM_ROUTED(address, value)                                           \
    do {                                                                           \
        const uint16_t wa_ = static_cast<uint16_t>(address);                      \
        const uint8_t wv_ = static_cast<uint8_t>(value);                          \
        const uintptr_t route_ = pageMap.writePages[wa_ >> 8];                     \
        if (__builtin_expect(route_ == 0, 1)) {                                    \
            mem[wa_] = wv_;                                                        \
            break;                                                                 \
        }                                                                          \
        const MemWriteRange* we_;                                                  \
        if (route_ & kWholePage) {                                                 \
            we_ = reinterpret_cast<const MemWriteRange*>(route_ - kWholePage);     \
        } else {                                                                   \
            const MemWriteRange* const* wc_ = reinterpret_cast<const MemWriteRange* const*>(route_); \
            while ((we_ = *wc_) != nullptr &&                                      \
                   (wa_ < static_cast<uint16_t>(we_->low) || wa_ > static_cast<uint16_t>(we_->high))) { \
                ++wc_;                                                             \
            }                                                                      \
            if (we_ == nullptr) {                                                  \
                mem[wa_] = wv_;                                                    \
                break;                                                             \
            }                                                                      \
        }                                                                          \
        CALL_WRITE_HANDLER(we_, wa_, wv_);                                         \
    } while (0)

#define READ_PORT_ROUTED(dst, port)                                                \
    do {                                                                           \
        const uint8_t rp_ = static_cast<uint8_t>(port);                           \
        const PortReadRange* pe_ = pageMap.portReads[rp_];                         \
        (dst) = 0xFF;                                                              \
        if (pe_ != nullptr) CALL_READ_HANDLER(dst, pe_, rp_);                      \
    } while (0)

#define WRITE_PORT_ROUTED(port, value)                                             \
    do {                                                                           \
        const uint8_t wp_ = static_cast<uint8_t>(port);                           \
        const uint8_t pv_ = static_cast<uint8_t>(value);                          \
        const PortWriteRange* pe_ = pageMap.portWrites[wp_];                       \
        if (pe_ != nullptr) CALL_WRITE_HANDLER(pe_, wp_, pv_);                     \
    } while (0)


#ifdef KELVORAN_CPU_DEBUG_HOOKS
// The debugger's engine tells the hooks of every data access after it is made.
#define READ_MEM(dst, address)                                                     \
    do {                                                                           \
        const uint16_t dra_ = static_cast<uint16_t>(address);                     \
        READ_MEM_ROUTED(dst, dra_);                                                \
        DEBUG_ACCESS(CpuAccess::MemoryRead, dra_, dst);                            \
    } while (0)
#define WRITE_MEM(address, value)                                                  \
    do {                                                                           \
        const uint16_t dwa_ = static_cast<uint16_t>(address);                     \
        const uint8_t dwv_ = static_cast<uint8_t>(value);                         \
        WRITE_MEM_ROUTED(dwa_, dwv_);                                              \
        DEBUG_ACCESS(CpuAccess::MemoryWrite, dwa_, dwv_);                          \
    } while (0)
#define READ_PORT(dst, port)                                                       \
    do {                                                                           \
        const uint8_t drp_ = static_cast<uint8_t>(port);                          \
        READ_PORT_ROUTED(dst, drp_);                                               \
        DEBUG_ACCESS(CpuAccess::PortRead, drp_, dst);                              \
    } while (0)
#define WRITE_PORT(port, value)                                                    \
    do {                                                                           \
        const uint8_t dwp_ = static_cast<uint8_t>(port);                          \
        const uint8_t dpv_ = static_cast<uint8_t>(value);                         \
        WRITE_PORT_ROUTED(dwp_, dpv_);                                             \
        DEBUG_ACCESS(CpuAccess::PortWrite, dwp_, dpv_);                            \
    } while (0)
#else
#define READ_MEM(dst, address) READ_MEM_ROUTED(dst, address)
#define WRITE_MEM(address, value) WRITE_MEM_ROUTED(address, value)
#define READ_PORT(dst, port) READ_PORT_ROUTED(dst, port)
#define WRITE_PORT(port, value) WRITE_PORT_ROUTED(port, value)
#endif

#endif  // KELVORAN_CPU_LIST_WALK

// A word through the lists: low byte at the address, then high byte at address + 1.
#define READ_MEM16(dst, address)                                   \
    do {                                                           \
        const uint16_t wa16_ = static_cast<uint16_t>(address);    \
        uint8_t lo16_, hi16_;                                      \
        READ_MEM(lo16_, wa16_);                                    \
        READ_MEM(hi16_, wa16_ + 1);                                \
        (dst) = static_cast<uint16_t>(lo16_ | (hi16_ << 8));       \
    } while (0)

#define WRITE_MEM16(address, value)                                \
    do {                                                           \
        const uint16_t wa16_ = static_cast<uint16_t>(address);    \
        const uint16_t wv16_ = static_cast<uint16_t>(value);      \
        WRITE_MEM(wa16_, wv16_);                                   \
        WRITE_MEM(wa16_ + 1, wv16_ >> 8);                          \
    } while (0)

// PUSH and POP of register pairs go through the lists a byte at a time.
#define PUSH_LISTED(value)                                         \
    do {                                                           \
        const uint16_t pushed_ = static_cast<uint16_t>(value);    \
        sp = static_cast<uint16_t>(sp - 2);                       \
        WRITE_MEM16(sp, pushed_);                                  \
    } while (0)

#define POP_LISTED(dst)                                            \
    do {                                                           \
        uint16_t popped_;                                          \
        READ_MEM16(popped_, sp);                                   \
        sp = static_cast<uint16_t>(sp + 2);                       \
        (dst) = popped_;                                           \
    } while (0)

// Return addresses move straight to and from the image.
#define PUSH_IMAGE(value)                                                  \
    do {                                                                   \
        const uint16_t pushed_ = static_cast<uint16_t>(value);            \
        sp = static_cast<uint16_t>(sp - 2);                               \
        mem[sp] = static_cast<uint8_t>(pushed_);                          \
        mem[static_cast<uint16_t>(sp + 1)] = static_cast<uint8_t>(pushed_ >> 8); \
        DEBUG_ACCESS(CpuAccess::MemoryWrite, sp, pushed_);                \
        DEBUG_ACCESS(CpuAccess::MemoryWrite, sp + 1, pushed_ >> 8);       \
    } while (0)

#define POP_IMAGE(dst)                                                                  \
    do {                                                                                \
        (dst) = static_cast<uint16_t>(mem[sp] | (mem[static_cast<uint16_t>(sp + 1)] << 8)); \
        DEBUG_ACCESS(CpuAccess::MemoryRead, sp, mem[sp]);                               \
        DEBUG_ACCESS(CpuAccess::MemoryRead, sp + 1, mem[static_cast<uint16_t>(sp + 1)]); \
        sp = static_cast<uint16_t>(sp + 2);                                             \
    } while (0)

// ---- 8-bit registers ----

#define GET_A a
#define GET_B (bc >> 8)
#define GET_C (bc & 0xFF)
#define GET_D (de >> 8)
#define GET_E (de & 0xFF)
#define GET_H (hl >> 8)
#define GET_L (hl & 0xFF)
#define SET_A(v) (a = static_cast<uint8_t>(v))
#define SET_B(v) (bc = static_cast<uint16_t>((bc & 0x00FF) | (static_cast<uint8_t>(v) << 8)))
#define SET_C(v) (bc = static_cast<uint16_t>((bc & 0xFF00) | static_cast<uint8_t>(v)))
#define SET_D(v) (de = static_cast<uint16_t>((de & 0x00FF) | (static_cast<uint8_t>(v) << 8)))
#define SET_E(v) (de = static_cast<uint16_t>((de & 0xFF00) | static_cast<uint8_t>(v)))
#define SET_H(v) (hl = static_cast<uint16_t>((hl & 0x00FF) | (static_cast<uint8_t>(v) << 8)))
#define SET_L(v) (hl = static_cast<uint16_t>((hl & 0xFF00) | static_cast<uint8_t>(v)))

// Halves of the index register selected by XY (record.ix or record.iy).
#define GET_XH (XY >> 8)
#define GET_XL (XY & 0xFF)
#define SET_XH(v) (XY = static_cast<uint16_t>((XY & 0x00FF) | (static_cast<uint8_t>(v) << 8)))
#define SET_XL(v) (XY = static_cast<uint16_t>((XY & 0xFF00) | static_cast<uint8_t>(v)))

// ---- conditions ----

#define COND_NZ ((f & kFlagZ) == 0)
#define COND_Z ((f & kFlagZ) != 0)
#define COND_NC ((f & kFlagC) == 0)
#define COND_C ((f & kFlagC) != 0)
#define COND_PO ((f & kFlagPV) == 0)
#define COND_PE ((f & kFlagPV) != 0)
#define COND_P ((f & kFlagS) == 0)
#define COND_M ((f & kFlagS) != 0)

// Label lists for the computed-goto tables: T16(b, 4) gives &&b_40 ... &&b_4F.
#define T16(t, h)                                                                              \
    &&t##_##h##0, &&t##_##h##1, &&t##_##h##2, &&t##_##h##3, &&t##_##h##4, &&t##_##h##5,       \
        &&t##_##h##6, &&t##_##h##7, &&t##_##h##8, &&t##_##h##9, &&t##_##h##A, &&t##_##h##B,   \
        &&t##_##h##C, &&t##_##h##D, &&t##_##h##E, &&t##_##h##F
#define T256(t)                                                                                  \
    T16(t, 0), T16(t, 1), T16(t, 2), T16(t, 3), T16(t, 4), T16(t, 5), T16(t, 6), T16(t, 7),     \
        T16(t, 8), T16(t, 9), T16(t, A), T16(t, B), T16(t, C), T16(t, D), T16(t, E), T16(t, F)
