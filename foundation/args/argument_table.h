#pragma once
// The process's argument table, shared by the cursor, the command-line splitter and the
// argument-file reader.

#include <cstddef>

namespace argument_table {

int Count();
const char* At(int index);
// Free slots left.
int Room();
// Appends a heap copy of length bytes of text; false when the table is full.
bool Append(const char* text, size_t length);
bool Append(const char* text);
// Stores a copy at the index, moving the later arguments up; false when the table is full.
bool Insert(int index, const char* text);
// Replaces the argument at the index with a copy.
bool Replace(int index, const char* text);
// Frees count arguments from the index on; the later ones move down.
void Remove(int index, int count);
void Clear();

} // namespace argument_table
