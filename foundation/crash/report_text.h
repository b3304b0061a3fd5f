#pragma once
// Text formatting for the crash report without allocation or locale: every piece is built in a
// fixed buffer on the stack and appended to the report only when it fits.

#include <cstddef>
#include <cstdint>

class ReportPieceClass {
public:
    ReportPieceClass& Text(const char* text, size_t maximum = 4096);
    // Hexadecimal with at least digits digits.
    ReportPieceClass& Hex(uint64_t value, int digits, bool upper = true);
    ReportPieceClass& Decimal(int64_t value);
    // As "%+#.17e".
    ReportPieceClass& Scientific(long double value);
    ReportPieceClass& Repeat(char c, int count);

    const char* Get_Text() const { return Buffer; }
    size_t Get_Length() const { return Length; }

private:
    void Put(char c);

    char Buffer[1024] = {};
    size_t Length = 0;
};

namespace report_text {

void Clear();
// Appends the piece when the report's length plus the piece's stays below 0xFFFF.
void Append(const ReportPieceClass& piece);
void Append(const char* text);
const char* Get();
size_t Length();

} // namespace report_text
