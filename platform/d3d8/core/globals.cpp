// Process-wide state of the device core.

#include "d3d8/core/globals.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace d3d8core {
namespace {

// One queued failure: the point it matches, how many more calls it fails, and the HRESULT those
// calls get.
struct FailScript {
    FailPoint point;
    int count;
    HRESULT result;
};

// All process state in one place; every field but `instrumented` is read and written under
// `mutex`, so that flag can be checked on each call without locking.
struct Globals {
    std::mutex mutex;
    std::atomic<bool> instrumented = false; // read without the mutex
    bool strict = false;
    ViolationHandler handler;
    std::vector<std::string> violations;
    std::map<std::string, unsigned, std::less<>> counts;
    bool recording = false;
    std::vector<CallRecord> calls;
    std::deque<FailScript> scripts;
    bool budget_set = false;
    unsigned long long budget = 0;
    UINT row_padding = 0;
    bool poison = false;
    int live_objects = 0;
    ClientSizeSource client_size;
    // Window positions set by tests; a window without an entry reads as the origin 0, 0.
    std::map<HWND, POINT> origins;
    PresentSink present_sink;
    bool pixels_off = false;
    bool no_pixels_noticed = false;
    bool screen_noticed = false;
};

// A function-local static, built on the first call and kept to process exit, so no caller depends
// on the order in which global constructors run.
Globals& G() {
    static Globals globals;
    return globals;
}

bool Is_Resource_Point(FailPoint point) {
    return point == FailPoint::CreateTexture || point == FailPoint::CreateVertexBuffer ||
           point == FailPoint::CreateIndexBuffer || point == FailPoint::CreateSurface;
}

} // namespace

// The handler is copied under the lock but called after it is released, so a handler that calls
// back into these functions does not deadlock on the mutex; when not strict the message is only
// stored.
HRESULT Violation(const std::string& message) {
    ViolationHandler handler;
    bool strict = false;
    {
        std::lock_guard lock(G().mutex);
        G().violations.push_back(message);
        strict = G().strict;
        if (strict) {
            handler = G().handler;
        }
    }
    if (handler) {
        handler(message);
    } else if (strict) {
        std::fprintf(stderr, "Direct3D violation: %s\n", message.c_str());
    }
    return D3DERR_INVALIDCALL;
}

bool Instrumented() {
    // A relaxed load: it orders nothing else, which is enough for an on/off switch.
    return G().instrumented.load(std::memory_order_relaxed);
}

void Note_Call(const char* method, std::initializer_list<uint64_t> args) {
    if (!Instrumented()) {
        return;
    }
    std::lock_guard lock(G().mutex);
    // The transparent std::less<> lets the map be searched with a string_view, so a string is
    // built only when a method is counted for the first time.
    auto found = G().counts.find(std::string_view(method));
    if (found == G().counts.end()) {
        G().counts.emplace(method, 1u);
    } else {
        ++found->second;
    }
    if (G().recording) {
        G().calls.push_back(CallRecord{method, std::vector<uint64_t>(args)});
    }
}

bool Take_Failure(FailPoint point, HRESULT* result) {
    std::lock_guard lock(G().mutex);
    // Scripts are tried oldest first and the first match wins: after Fail_Next(CreateTexture, 2,
    // E) the next two texture creations get E and the third finds nothing.
    for (auto it = G().scripts.begin(); it != G().scripts.end(); ++it) {
        bool matches =
            it->point == point || (it->point == FailPoint::AnyResource && Is_Resource_Point(point));
        if (!matches) {
            continue;
        }
        *result = it->result;
        // The loop returns right after erasing, so the invalidated iterator is never advanced.
        if (--it->count <= 0) {
            G().scripts.erase(it);
        }
        return true;
    }
    return false;
}

bool Budget_Override(unsigned long long* bytes) {
    std::lock_guard lock(G().mutex);
    *bytes = G().budget;
    return G().budget_set;
}

UINT Row_Padding() {
    std::lock_guard lock(G().mutex);
    return G().row_padding;
}

bool Poison_New_Resources() {
    std::lock_guard lock(G().mutex);
    // Strict mode turns poisoning on as well, whatever Set_Poison_New_Resources chose.
    return G().poison || G().strict;
}

void Object_Created() {
    std::lock_guard lock(G().mutex);
    ++G().live_objects;
}

void Object_Destroyed() {
    std::lock_guard lock(G().mutex);
    --G().live_objects;
}

bool Client_Size(HWND window, UINT* width, UINT* height) {
    // The callback is copied out and run unlocked, as in Violation; with no source, or one that
    // returns false, the size is 640 x 480, so the answer is always true.
    ClientSizeSource source;
    {
        std::lock_guard lock(G().mutex);
        source = G().client_size;
    }
    if (source && source(window, width, height)) {
        return true;
    }
    *width = 640;
    *height = 480;
    return true;
}

POINT Window_Origin(HWND window) {
    std::lock_guard lock(G().mutex);
    auto found = G().origins.find(window);
    return found == G().origins.end() ? POINT{0, 0} : found->second;
}

void Call_Present_Sink(HWND window, const ScreenImage& screen) {
    PresentSink sink;
    {
        std::lock_guard lock(G().mutex);
        sink = G().present_sink;
    }
    if (sink) {
        sink(window, screen);
    }
}

bool Pixels_Off() {
    std::lock_guard lock(G().mutex);
    return G().pixels_off;
}

bool Take_No_Pixels_Notice() {
    std::lock_guard lock(G().mutex);
    // Reads and sets the flag in one locked step, so of several threads only one is told the
    // notice is due.
    bool due = !G().no_pixels_noticed;
    G().no_pixels_noticed = true;
    return due;
}

bool Take_Screen_Notice() {
    std::lock_guard lock(G().mutex);
    return !std::exchange(G().screen_noticed, true);
}

// ---- Test control -------------------------------------------------------------------------------

void Reset_Stand_In() {
    // Turns instrumentation on and clears every setting, but leaves live_objects alone, so objects
    // still alive from earlier work stay counted.
    std::lock_guard lock(G().mutex);
    G().instrumented = true;
    G().strict = false;
    G().handler = nullptr;
    G().violations.clear();
    G().counts.clear();
    G().recording = false;
    G().calls.clear();
    G().scripts.clear();
    G().budget_set = false;
    G().budget = 0;
    G().row_padding = 0;
    G().poison = false;
    G().client_size = nullptr;
    G().origins.clear();
    G().present_sink = nullptr;
    G().pixels_off = false;
    G().no_pixels_noticed = false;
    G().screen_noticed = false;
}

void Set_Instrumented(bool on) {
    // An atomic store made without the mutex; no other setting changes.
    G().instrumented = on;
}

void Set_Strict(bool strict) {
    std::lock_guard lock(G().mutex);
    G().strict = strict;
}

bool Is_Strict() {
    std::lock_guard lock(G().mutex);
    return G().strict;
}

void Set_Violation_Handler(ViolationHandler handler) {
    std::lock_guard lock(G().mutex);
    G().handler = std::move(handler);
}

std::vector<std::string> Violations() {
    std::lock_guard lock(G().mutex);
    return G().violations;
}

size_t Violation_Count() {
    std::lock_guard lock(G().mutex);
    return G().violations.size();
}

void Clear_Violations() {
    std::lock_guard lock(G().mutex);
    G().violations.clear();
}

void Fail_Next(FailPoint point, int count, HRESULT result) {
    // Counts of zero or less are dropped, so no script enters the queue already used up.
    if (count <= 0) {
        return;
    }
    std::lock_guard lock(G().mutex);
    G().scripts.push_back(FailScript{point, count, result});
}

int Pending_Failures(FailPoint point) {
    std::lock_guard lock(G().mutex);
    int total = 0;
    for (const FailScript& script : G().scripts) {
        // Only scripts named for exactly this point are summed; AnyResource scripts that
        // Take_Failure would also apply to it are not.
        if (script.point == point) {
            total += script.count;
        }
    }
    return total;
}

void Set_Video_Memory_Budget(unsigned long long bytes) {
    std::lock_guard lock(G().mutex);
    // A budget of 0 set here differs from no budget: Budget_Override reports it as set.
    G().budget_set = true;
    G().budget = bytes;
}

void Clear_Video_Memory_Budget() {
    std::lock_guard lock(G().mutex);
    G().budget_set = false;
    G().budget = 0;
}

void Set_Row_Padding(UINT bytes) {
    std::lock_guard lock(G().mutex);
    G().row_padding = bytes;
}

void Set_Poison_New_Resources(bool poison) {
    std::lock_guard lock(G().mutex);
    G().poison = poison;
}

unsigned Call_Count(std::string_view method) {
    std::lock_guard lock(G().mutex);
    auto found = G().counts.find(method);
    return found == G().counts.end() ? 0 : found->second;
}

void Clear_Call_Counts() {
    std::lock_guard lock(G().mutex);
    G().counts.clear();
}

void Set_Recording(bool on) {
    std::lock_guard lock(G().mutex);
    G().recording = on;
}

std::vector<CallRecord> Calls() {
    std::lock_guard lock(G().mutex);
    return G().calls;
}

void Clear_Calls() {
    std::lock_guard lock(G().mutex);
    G().calls.clear();
}

size_t Count_Calls(std::string_view method, std::initializer_list<uint64_t> args) {
    std::lock_guard lock(G().mutex);
    size_t total = 0;
    for (const CallRecord& call : G().calls) {
        // The query is a prefix: a record with arguments (7, 3, 9) matches {7, 3} but not {7, 4},
        // and an empty list matches every call of the method.
        if (call.method != method || call.args.size() < args.size()) {
            continue;
        }
        bool same = true;
        size_t i = 0;
        for (uint64_t arg : args) {
            same = same && call.args[i++] == arg;
        }
        total += same ? 1 : 0;
    }
    return total;
}

std::vector<std::string> Call_Sequence() {
    std::lock_guard lock(G().mutex);
    std::vector<std::string> names;
    for (const CallRecord& call : G().calls) {
        names.push_back(call.method);
    }
    return names;
}

int Live_Objects() {
    std::lock_guard lock(G().mutex);
    return G().live_objects;
}

void Set_Client_Size_Source(ClientSizeSource source) {
    std::lock_guard lock(G().mutex);
    G().client_size = std::move(source);
}

void Set_Window_Origin(HWND window, int x, int y) {
    std::lock_guard lock(G().mutex);
    // Setting the same window again replaces its origin.
    G().origins[window] = POINT{x, y};
}

void Set_Present_Sink(PresentSink sink) {
    std::lock_guard lock(G().mutex);
    G().present_sink = std::move(sink);
}

void Set_Pixels_Off(bool off) {
    std::lock_guard lock(G().mutex);
    G().pixels_off = off;
}

} // namespace d3d8core
