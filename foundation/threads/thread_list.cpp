/*
 * Keeps a registry of named threads as heap records in a vector behind one mutex. Records are
 * keyed by name: registering a known name only updates its thread id, unregistering deletes the
 * first match, and readers get copies by index. The list is created on first use and never freed.
 */
#include "foundation/threads/thread_list.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr size_t GROWTH_STEP = 10;

// Threads register and unregister from their own threads, so the list has a lock of its own.
struct ThreadList {
    std::mutex mutex;
    std::vector<ThreadRecordStruct*> records;
};

ThreadList& List() {
    // Never destroyed: detached threads may still unregister while the process exits.
    static ThreadList* list = new ThreadList;
    return *list;
}

// strncpy stops at 127 bytes and pads with zeros; the forced last byte keeps the name terminated.
void Copy_Name(char (&target)[128], const char* name) {
    std::strncpy(target, name, sizeof(target) - 1);
    target[sizeof(target) - 1] = '\0';
}

// Compares a stored record name with a name as it would be stored.
bool Same_Name(const ThreadRecordStruct& record, const char* name) {
    // Only the first 127 bytes count, so a longer name matches the record that stored its
    // truncation.
    return std::strncmp(record.Name, name, sizeof(record.Name) - 1) == 0;
}

} // namespace

void Register_Thread(uint32_t thread_id, const char* name, bool main) {
    if (name == nullptr) {
        return;
    }
    ThreadList& list = List();
    std::lock_guard<std::mutex> lock(list.mutex);
    for (ThreadRecordStruct* record : list.records) {
        // The existing record keeps its Main flag whatever main is passed now.
        if (Same_Name(*record, name)) {
            record->ThreadId = thread_id;
            return;
        }
    }
    auto* record = new ThreadRecordStruct{};
    Copy_Name(record->Name, name);
    record->ThreadId = thread_id;
    record->Main = main;
    // Grows the capacity by ten records at a time instead of the vector's own growth.
    if (list.records.size() == list.records.capacity()) {
        list.records.reserve(list.records.capacity() + GROWTH_STEP);
    }
    list.records.push_back(record);
}

void Unregister_Thread(uint32_t, const char* name) {
    if (name == nullptr) {
        return;
    }
    ThreadList& list = List();
    std::lock_guard<std::mutex> lock(list.mutex);
    for (auto it = list.records.begin(); it != list.records.end(); ++it) {
        if (Same_Name(**it, name)) {
            delete *it;
            list.records.erase(it);
            return;
        }
    }
}

// Returns the id of the first record marked main, or 0 when none is.
uint32_t Get_Main_Thread_Id() {
    ThreadList& list = List();
    std::lock_guard<std::mutex> lock(list.mutex);
    for (const ThreadRecordStruct* record : list.records) {
        if (record->Main) {
            return record->ThreadId;
        }
    }
    return 0;
}

int Get_Thread_Count() {
    ThreadList& list = List();
    std::lock_guard<std::mutex> lock(list.mutex);
    return static_cast<int>(list.records.size());
}

bool Get_Thread_Record(int index, ThreadRecordStruct* record) {
    ThreadList& list = List();
    std::lock_guard<std::mutex> lock(list.mutex);
    if (record == nullptr || index < 0 || static_cast<size_t>(index) >= list.records.size()) {
        return false;
    }
    *record = *list.records[static_cast<size_t>(index)];
    return true;
}
