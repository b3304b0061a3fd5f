#pragma once
// Safe looks at memory from inside a fault: whether bytes can be read, and whether an address lies
// in executable code.

#include <cstddef>
#include <cstdint>

namespace memory_probe {

// Copies size bytes from the address when all of them are readable.
bool Read(uint64_t address, void* out, size_t size);
// Reads the process's executable mappings again (after libraries were loaded).
void Refresh_Code_Ranges();
// True when the address lies in an executable mapping of the process.
bool Is_Code_Address(uint64_t address);
// Set while a fault is being handled: nothing that allocates may run then.
void Set_In_Fault(bool in_fault);
bool Is_In_Fault();

} // namespace memory_probe
