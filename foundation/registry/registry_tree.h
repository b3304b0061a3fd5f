#pragma once
// Export of registry key trees into INI text and import back, and clearing and deleting trees.
// The export has one section per key with values, named by the key's path below
// HKEY_LOCAL_MACHINE, and entries "STRING_<name>", "BIN_<name>" (Base64) and "DWORD_<name>".

#include "win32/registry/registry.h"

class INIClass;

void Export_Key_Values(HKEY key, const char* section, INIClass& ini);
void Export_Key_Tree(const char* path, INIClass& ini);
// Saves the tree at path as INI text over the file, whole or not at all; false, with the old file
// left as it was, when it could not be saved. A tree without values saves an empty file.
bool Export_Registry_Tree(const char* file_name, const char* path);
// Writes every section back below new_prefix, in place of old_prefix in the section names.
void Import_Registry_Tree(const char* file_name, const char* old_prefix, const char* new_prefix);
// Writes the sections of an already loaded INI back into the registry.
void Import_Registry_Tree(const INIClass& ini, const char* old_prefix, const char* new_prefix);
LONG Clear_Key_Values(HKEY key);
LONG Delete_Key_Tree(const char* path);
