#pragma once
// The three texts of the processor record: the service-pack text, the report and the summary.

namespace processor_text {

void Clear();
void Set_Service_Pack(const char* text);
void Append_Report(const char* text);
void Append_Summary(const char* text);

const char* Service_Pack();
const char* Report();
const char* Summary();

} // namespace processor_text
