/*
 * Builds the crash report as text, in a fixed order, into the shared buffer in report_text. The
 * order is: the exception description and access address, the faulting instruction with its
 * symbol, a stack walk, the application's own text, the thread list, the processor, the registers,
 * the floating-point state, the code bytes at Rip and a dump of the stack. Each section formats
 * into a ReportPieceClass on the stack and appends it, and any piece that would take the report to
 * 0xFFFF bytes is dropped whole. Build_Exception_Report clears the buffer first, and
 * Get_Exception_Report returns that buffer until the next build.
 */
#include "foundation/crash/exception_report.h"
#include "foundation/crash/memory_probe.h"
#include "foundation/crash/report_text.h"

#include "foundation/diagnostics/precision_timers.h"
#include "foundation/processor/processor_info.h"
#include "foundation/threads/thread_list.h"

#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Stays null until Set_Report_Text_Callback stores a function; it is called once per build, at
// step 6.
ReportTextCallback TextCallback = nullptr;

// Size of the address array handed to Walk_Stack, so no more than 256 frames are listed.
constexpr int MAX_WALK = 256;
// Words of 8 bytes read upward from Rsp: 2048 * 8 = 16 KiB of stack.
constexpr int STACK_DUMP_WORDS = 2048;
// Number of bytes read from Rip onward for the code-bytes line.
constexpr int CODE_BYTES = 32;
// Deep walks would otherwise fill the report with indentation and crowd out the rest.
constexpr int MAX_WALK_INDENT = 64;

// Indentation grows by two spaces per frame and stops at MAX_WALK_INDENT: frame 0 gets 2 spaces,
// frame 31 gets 64, and frame 40 also gets 64.
void Append_Stack_Walk(const ExceptionContextStruct* context, bool symbols) {
    report_text::Append("\r\n  Stack walk...\r\n");
    // These buffers are static, so they take no room on the stack the handler runs on, and every
    // walk reuses them.
    static uint64_t addresses[MAX_WALK];
    const int count = Walk_Stack(addresses, MAX_WALK, context);
    if (count == 0) {
        report_text::Append("Stack walk failed!\r\n");
        return;
    }
    static char name[1001];
    for (int i = 0; i < count; ++i) {
        ReportPieceClass piece;
        piece.Repeat(' ', 2 * (i + 1) < MAX_WALK_INDENT ? 2 * (i + 1) : MAX_WALK_INDENT);
        uint64_t displacement = 0;
        // Names are cut at 128 characters. When there are no symbols or the lookup fails, the bare
        // address is printed in lowercase hex; this includes a non-code address, for which
        // Get_Symbol_Name returns false.
        if (symbols && Get_Symbol_Name(addresses[i], name, &displacement)) {
            piece.Text(name, 128).Text(" + ").Hex(displacement, 8).Text("\r\n");
        } else {
            piece.Hex(addresses[i], 8, false).Text("\r\n");
        }
        report_text::Append(piece);
    }
    report_text::Append("\r\n\r\n");
}

void Append_Threads() {
    report_text::Append("Thread list\r\n");
    // The id of the thread running the report, compared against each record so that the faulting
    // thread is marked.
    const uint32_t current = static_cast<uint32_t>(syscall(SYS_gettid));
    const int count = Get_Thread_Count();
    for (int i = 0; i < count; ++i) {
        ThreadRecordStruct record{};
        // The list ends at the first index for which Get_Thread_Record returns false, so it may
        // show fewer than count threads.
        if (!Get_Thread_Record(i, &record)) {
            break;
        }
        // Forces a terminator inside Name so that Text cannot read past the field.
        record.Name[sizeof(record.Name) - 1] = '\0';
        ReportPieceClass piece;
        piece.Text("  ID: ").Hex(record.ThreadId, 8).Text(" - ").Text(record.Name);
        if (record.ThreadId == current) {
            piece.Text("   ***CURRENT THREAD***");
        }
        piece.Text("\r\n");
        report_text::Append(piece);
    }
}

void Append_Registers(const ExceptionContextStruct& c) {
    report_text::Append("\r\nDetails:\r\n");
    // Each row prints Count name/value pairs; the last row has a Count of 2, so its empty third
    // slot is never printed.
    const struct {
        const char* Names[3];
        uint64_t Values[3];
        int Count;
    } rows[] = {
        {{"Rip:", "\tRsp:", "\tRbp:"}, {c.Rip, c.Rsp, c.Rbp}, 3},
        {{"Rax:", "\tRbx:", "\tRcx:"}, {c.Rax, c.Rbx, c.Rcx}, 3},
        {{"Rdx:", "\tRsi:", "\tRdi:"}, {c.Rdx, c.Rsi, c.Rdi}, 3},
        {{"R8:", "\tR9:", "\tR10:"}, {c.R8, c.R9, c.R10}, 3},
        {{"R11:", "\tR12:", "\tR13:"}, {c.R11, c.R12, c.R13}, 3},
        {{"R14:", "\tR15:", ""}, {c.R14, c.R15, 0}, 2},
    };
    for (const auto& row : rows) {
        ReportPieceClass piece;
        for (int i = 0; i < row.Count; ++i) {
            piece.Text(row.Names[i]).Hex(row.Values[i], 8);
        }
        piece.Text("\r\n");
        report_text::Append(piece);
    }
    ReportPieceClass flags;
    flags.Text("EFlags:").Hex(c.EFlags, 8).Text(" \r\n");
    report_text::Append(flags);
    ReportPieceClass segments;
    // Selectors print as 4 lowercase hex digits. The signal path fills only Cs, Gs and Fs, so Ss,
    // Ds and Es print as 0000 there.
    segments.Text("CS:").Hex(c.Cs, 4, false).Text("  SS:").Hex(c.Ss, 4, false);
    segments.Text("  DS:").Hex(c.Ds, 4, false).Text("  ES:").Hex(c.Es, 4, false);
    segments.Text("  FS:").Hex(c.Fs, 4, false).Text("  GS:").Hex(c.Gs, 4, false).Text("\r\n");
    report_text::Append(segments);
}

void Append_Float_State(const ExceptionContextStruct& c) {
    report_text::Append("\r\nFloating point status\r\n");
    const struct {
        const char* Label;
        uint64_t Value;
    } lines[] = {
        {"     Control word: ", c.ControlWord},   {"      Status word: ", c.StatusWord},
        {"         Tag word: ", c.TagWord},       {"     Error Offset: ", c.ErrorOffset},
        {"   Error Selector: ", c.ErrorSelector}, {"      Data Offset: ", c.DataOffset},
        {"    Data Selector: ", c.DataSelector},  {"      Cr0NpxState: ", c.Cr0NpxState},
    };
    for (const auto& line : lines) {
        ReportPieceClass piece;
        piece.Text(line.Label).Hex(line.Value, 8, false).Text("\r\n");
        report_text::Append(piece);
    }
    // Each ST register prints its 10 stored bytes in memory order, followed by its value.
    for (int i = 0; i < 8; ++i) {
        ReportPieceClass piece;
        piece.Text("ST").Decimal(i).Text(" : ");
        for (int b = 0; b < 10; ++b) {
            piece.Hex(c.Registers[i][b], 2);
        }
        // Zeroed first so that any bytes of the long double past the 10 copied stay 0. On x86-64
        // the long double is the 80-bit extended format, so the 10 bytes are its whole value. The
        // value is narrowed to double before it is printed.
        long double value = 0;
        static_assert(sizeof(long double) >= 10);
        std::memcpy(&value, c.Registers[i], 10);
        piece.Text("   ").Scientific(static_cast<double>(value)).Text("\r\n");
        report_text::Append(piece);
    }
}

void Append_Code_Bytes(const ExceptionContextStruct& c) {
    ReportPieceClass piece;
    piece.Text("\r\nBytes at CS:EIP (").Hex(c.Rip, 8).Text(")  : ");
    for (int i = 0; i < CODE_BYTES; ++i) {
        uint8_t byte = 0;
        if (memory_probe::Read(c.Rip + static_cast<uint64_t>(i), &byte, 1)) {
            piece.Hex(byte, 2).Text(" ");
        } else {
            piece.Text("?? ");
        }
    }
    piece.Text("\r\n\r\n");
    report_text::Append(piece);
}

void Append_Stack_Dump(const ExceptionContextStruct& c, bool symbols) {
    report_text::Append("Stack dump (* indicates possible code address) :\r\n");
    static char name[1001];
    for (int i = 0; i < STACK_DUMP_WORDS; ++i) {
        // Word i lies at Rsp + 8i; for example, i = 3 is Rsp + 24.
        const uint64_t address = c.Rsp + static_cast<uint64_t>(i) * 8;
        ReportPieceClass piece;
        uint64_t value = 0;
        if (!memory_probe::Read(address, &value, sizeof(value))) {
            piece.Hex(address, 8).Text(": ").Text("????????\r\n");
        } else if (!memory_probe::Is_Code_Address(value)) {
            piece.Hex(address, 8).Text(": ").Hex(value, 8).Text(" ").Text("DATA_PTR\r\n");
        } else {
            piece.Hex(address, 8).Text(": ").Hex(value, 8);
            uint64_t displacement = 0;
            // With symbols, a code value whose lookup fails gets no suffix. The " *" the heading
            // promises appears only when symbols are off.
            if (symbols) {
                if (Get_Symbol_Name(value, name, &displacement)) {
                    piece.Text(" - ").Text(name, 128).Text(" + ").Hex(displacement, 8);
                }
            } else {
                piece.Text(" *");
            }
            piece.Text("\r\n");
        }
        report_text::Append(piece);
    }
}

} // namespace

// The callback runs during each later build, at step 6.
void Set_Report_Text_Callback(ReportTextCallback callback) {
    TextCallback = callback;
}

// The text of the last build; the next Build_Exception_Report clears it.
const char* Get_Exception_Report() {
    return report_text::Get();
}

// A null pointers argument, or a null member, falls back to static zeroed structures. The report
// is then still built, with code 0 and Rip 0.
void Build_Exception_Report(ExceptionPointersStruct* pointers) {
    report_text::Clear();
    static ExceptionRecordStruct empty_record;
    static ExceptionContextStruct empty_context;
    const ExceptionRecordStruct& record =
        pointers != nullptr && pointers->ExceptionRecord != nullptr ? *pointers->ExceptionRecord
                                                                    : empty_record;
    const ExceptionContextStruct& context =
        pointers != nullptr && pointers->ContextRecord != nullptr ? *pointers->ContextRecord
                                                                  : empty_context;

    // 1. Symbols for this report; the mappings may have changed since start-up.
    const bool symbols = Load_Symbol_Library();
    // Load_Symbol_Library reads the mappings only on its first call, so this refresh picks up
    // libraries loaded since then.
    memory_probe::Refresh_Code_Ranges();

    // 2, 3. The exception.
    report_text::Append(Get_Exception_Description(record.Code));
    report_text::Append("\r\n");
    // Parameters[0] is not 0 for a write; Parameters[1] holds the faulting address.
    if (record.Code == EXCEPTION_ACCESS_VIOLATION) {
        ReportPieceClass piece;
        piece.Text("Access address:").Hex(record.Parameters[1], 8).Text(" ");
        piece.Text(record.Parameters[0] != 0 ? "was written to.\r\n" : "was read from.\r\n");
        report_text::Append(piece);
    }

    // 4. The faulting instruction.
    {
        // This line allows names of up to 232 characters, where the walk and the dump cut them at
        // 128.
        static char name[1001];
        uint64_t displacement = 0;
        ReportPieceClass piece;
        piece.Text("Exception occurred at ").Hex(context.Rip, 8);
        if (symbols && Get_Symbol_Name(context.Rip, name, &displacement)) {
            piece.Text(" - ").Text(name, 232).Text(" + ").Hex(displacement, 8);
        }
        piece.Text("\r\n");
        report_text::Append(piece);
    }

    // 5. Stack walk.
    Append_Stack_Walk(&context, symbols);

    // 6. The application's text.
    if (TextCallback != nullptr) {
        const char* text = TextCallback();
        if (text != nullptr) {
            const size_t length = std::strlen(text);
            // The 4 extra bytes cover the "\r\n\r\n" that follows. Text that does not fit is left
            // out whole, not cut. For example, a report at 60000 bytes plus 5600 bytes of text
            // comes to 65604, which is not below 0xFFFF, so the text is skipped.
            if (report_text::Length() + length + 4 < 0xFFFF) {
                report_text::Append(text);
                report_text::Append("\r\n\r\n");
            }
        }
    }

    // 7. Threads.
    Append_Threads();

    // 8. Processor.
    {
        ReportPieceClass piece;
        piece.Text("\r\nCPU ").Text(ProcessorInfoClass::Get_Processor_Name(), 48).Text(", ");
        // The clock speed comes from Measure_Clock_MHz and is printed as a decimal number.
        piece.Decimal(Measure_Clock_MHz()).Text(" Mhz, Vendor: ");
        piece.Text(ProcessorInfoClass::Get_Vendor_Name()).Text("\r\n");
        report_text::Append(piece);
    }

    // 9 to 12. Registers, floating point, code bytes, stack.
    Append_Registers(context);
    Append_Float_State(context);
    Append_Code_Bytes(context);
    // The stack dump goes last: it is the largest section, and once the buffer is nearly full its
    // lines are dropped, not the sections before it.
    Append_Stack_Dump(context, symbols);

    // 13 needs no clean-up; 14.
    report_text::Append("\r\n\r\n");
}
