/*
 * Formats crash-report text without heap allocation or locale. ReportPieceClass builds one line in
 * its own 1024-byte buffer: Put adds characters until 1023 are held and silently drops any after
 * that, and Text, Hex, Decimal, Scientific and Repeat are all built on Put. report_text::Append
 * then copies a finished piece, or a plain string, into the static report, but only when the
 * result stays below 0xFFFF bytes, so a piece goes in whole or not at all.
 */
#include "foundation/crash/report_text.h"

#include "foundation/crash/exception_report.h"

#include <cmath>
#include <cstring>

namespace {

// A 65536-byte buffer; Append keeps the length below 0xFFFF, so the terminator always fits.
char Report[EXCEPTION_REPORT_SIZE];
size_t ReportLength = 0;

} // namespace

// Keeps one byte for the terminator, so a piece holds at most 1023 characters.
void ReportPieceClass::Put(char c) {
    if (Length + 1 < sizeof(Buffer)) {
        Buffer[Length++] = c;
        Buffer[Length] = '\0';
    }
}

// Copies until a NUL or maximum characters, whichever comes first; a null text adds nothing.
ReportPieceClass& ReportPieceClass::Text(const char* text, size_t maximum) {
    if (text == nullptr) {
        return *this;
    }
    for (size_t i = 0; i < maximum && text[i] != '\0'; ++i) {
        Put(text[i]);
    }
    return *this;
}

// Digits are produced least significant first; 16 are enough for 64 bits. Zeros pad the output to
// at least digits characters, and longer values are never cut: Hex(0x1A, 4) gives "001A" and
// Hex(0x12345, 2) gives "12345".
ReportPieceClass& ReportPieceClass::Hex(uint64_t value, int digits, bool upper) {
    const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[16];
    int count = 0;
    do {
        reversed[count++] = symbols[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int i = count; i < digits; ++i) {
        Put('0');
    }
    while (count > 0) {
        Put(reversed[--count]);
    }
    return *this;
}

ReportPieceClass& ReportPieceClass::Decimal(int64_t value) {
    // Negating in unsigned arithmetic also handles INT64_MIN, whose magnitude 2^63 does not fit in
    // int64_t. The 20-character array holds the 20 digits of the largest uint64_t.
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (value < 0) {
        Put('-');
    }
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) {
        Put(reversed[--count]);
    }
    return *this;
}

ReportPieceClass& ReportPieceClass::Scientific(long double value) {
    if (std::isnan(value)) {
        return Text(std::signbit(value) ? "-nan" : "+nan");
    }
    Put(std::signbit(value) ? '-' : '+');
    if (std::isinf(value)) {
        return Text("inf");
    }
    value = std::fabs(value);
    int exponent = 0;
    // Scales the value into [1, 10). The floor of log10 can be off by one either way, and the two
    // branches below correct it.
    if (value != 0) {
        exponent = static_cast<int>(std::floor(std::log10(value)));
        value /= std::pow(10.0L, exponent);
        if (value >= 10) {
            value /= 10;
            ++exponent;
        } else if (value < 1) {
            value *= 10;
            --exponent;
        }
    }
    // 18 significant digits, rounded.
    char digits[18];
    // Takes 18 significant digits. For 1234.5 the exponent is 3 and the mantissa is 1.2345, so
    // scaled is 123450000000000000 and the output is "+1.23450000000000000e+03".
    uint64_t scaled = static_cast<uint64_t>(std::llround(value * 1e17L));
    // Rounding can carry 9.999... up to 10^18, which is 19 digits; dividing by 10 and raising the
    // exponent restores 18 digits.
    if (scaled >= 1000000000000000000ull) {
        scaled /= 10;
        ++exponent;
    }
    for (int i = 17; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + scaled % 10);
        scaled /= 10;
    }
    Put(digits[0]);
    Put('.');
    for (int i = 1; i < 18; ++i) {
        Put(digits[i]);
    }
    Put('e');
    Put(exponent < 0 ? '-' : '+');
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // The exponent always has at least two digits, as in e+03 or e-12.
    if (magnitude < 10) {
        Put('0');
    }
    return Decimal(magnitude);
}

ReportPieceClass& ReportPieceClass::Repeat(char c, int count) {
    for (int i = 0; i < count; ++i) {
        Put(c);
    }
    return *this;
}

namespace report_text {

// Resets the length, so the text returned by Get reads as empty until the next Append.
void Clear() {
    ReportLength = 0;
    Report[0] = '\0';
}

void Append(const ReportPieceClass& piece) {
    const size_t length = piece.Get_Length();
    // Drops the whole piece when the total would reach 0xFFFF; a later, shorter piece may still
    // fit.
    if (ReportLength + length >= 0xFFFF) {
        return;
    }
    std::memcpy(Report + ReportLength, piece.Get_Text(), length);
    ReportLength += length;
    Report[ReportLength] = '\0';
}

void Append(const char* text) {
    const size_t length = std::strlen(text);
    if (ReportLength + length >= 0xFFFF) {
        return;
    }
    std::memcpy(Report + ReportLength, text, length);
    ReportLength += length;
    Report[ReportLength] = '\0';
}

const char* Get() {
    return Report;
}
size_t Length() {
    return ReportLength;
}

} // namespace report_text
