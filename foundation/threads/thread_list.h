#pragma once
// The list of named threads that the crash report prints, in registration order.

#include <cstdint>

struct ThreadRecordStruct {
    char Name[128];
    uint32_t ThreadId;
    bool Main;
};

// Adds a record, or replaces the thread id of the record with exactly this name. A null name does
// nothing; names are cut to 127 characters.
void Register_Thread(uint32_t thread_id, const char* name, bool main);
// Removes the first record with this name (the id is not compared).
void Unregister_Thread(uint32_t thread_id, const char* name);
// Thread id of the first record flagged main; 0 when there is none.
uint32_t Get_Main_Thread_Id();

// Reading the list: the number of records and a copy of one of them (false past the end).
int Get_Thread_Count();
bool Get_Thread_Record(int index, ThreadRecordStruct* record);
