#pragma once
// The registry calls the engine makes, over the registry store (one .reg text file for
// HKEY_LOCAL_MACHINE; see registry_store.h). Same arguments and result codes as Windows.
//
// Values set or deleted through a key are seen at once by every read in this process and written
// to the file when the key is flushed (RegFlushKey) or closed, or when the process ends normally;
// those two return the write's result. Values a failed write left stay pending: the key's next
// flush, a flush of HKEY_LOCAL_MACHINE (the only way after a failed close) or the process's end
// writes them. Creating and deleting keys are written at once. When the file cannot be written
// at all (read-only, not a regular file), sets and deletes fail at once with ERROR_ACCESS_DENIED.
// A write that would make the file larger than its bound fails with ERROR_NO_SYSTEM_RESOURCES, as
// on a full registry: the file is left as it was and the refused values are dropped. A flush of
// HKEY_LOCAL_MACHINE that would pass the bound writes key by key and drops only the values of the
// keys that do not fit; it answers ERROR_NO_SYSTEM_RESOURCES, and so does, once, the next flush
// or close of each of those keys.

#include "win32/types.h"

struct RegistryKeyHandle;
using HKEY = RegistryKeyHandle*;
using REGSAM = DWORD;
using PHKEY = HKEY*;

extern HKEY const HKEY_LOCAL_MACHINE;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR class_name, DWORD options,
                     REGSAM sam, void* security, PHKEY result, DWORD* disposition);
LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM sam, PHKEY result);
// Writes the key's unwritten changes; for HKEY_LOCAL_MACHINE, every key's.
LONG RegFlushKey(HKEY key);
// Closes the handle after writing its changes; returns the write's result.
LONG RegCloseKey(HKEY key);
LONG RegQueryValueExA(HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size);
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, DWORD* name_length, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* data_size);
LONG RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD name_size);
LONG RegQueryInfoKeyA(HKEY key, LPSTR class_name, DWORD* class_length, DWORD* reserved,
                      DWORD* sub_keys, DWORD* max_sub_key_length, DWORD* max_class_length,
                      DWORD* values, DWORD* max_value_name_length, DWORD* max_value_length,
                      DWORD* security_descriptor, void* last_write_time);
LONG RegDeleteValueA(HKEY key, LPCSTR name);
LONG RegDeleteKeyA(HKEY key, LPCSTR sub_key);
