/*
 * Keeps the service-pack text, report and summary in one function-local static. Callers set or
 * append through these functions and read back each text's buffer, and Clear empties all three.
 */
#include "foundation/processor/processor_text.h"

#include "foundation/strings/pooled_string.h"

namespace processor_text {
namespace {

// Built on first use, so that detection during static start-up finds them ready.
struct TextsStruct {
    PooledStringClass ServicePack;
    PooledStringClass Report;
    PooledStringClass Summary;
};

TextsStruct& Texts() {
    static TextsStruct texts;
    return texts;
}

} // namespace

void Clear() {
    Texts().ServicePack = "";
    Texts().Report = "";
    Texts().Summary = "";
}

void Set_Service_Pack(const char* text) {
    // A null text is stored as empty instead.
    Texts().ServicePack = text != nullptr ? text : "";
}
void Append_Report(const char* text) {
    Texts().Report.Append_Text(text);
}
void Append_Summary(const char* text) {
    Texts().Summary.Append_Text(text);
}

const char* Service_Pack() {
    return Texts().ServicePack.Peek_Buffer();
}
const char* Report() {
    return Texts().Report.Peek_Buffer();
}
const char* Summary() {
    return Texts().Summary.Peek_Buffer();
}

} // namespace processor_text
