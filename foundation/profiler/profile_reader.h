#pragma once
// Trees read back from a frame log.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

// A label's text, held once and shared by every node read that names it.
using ProfileLabelText = std::shared_ptr<const std::string>;

class ProfileReaderNodeClass {
public:
    ProfileReaderNodeClass(ProfileLabelText label, int32_t call_count, float milliseconds)
        : Label(std::move(label)), CallCount(call_count), Milliseconds(milliseconds) {}
    // Deletes the children and all their descendants (not the siblings).
    ~ProfileReaderNodeClass();
    ProfileReaderNodeClass(const ProfileReaderNodeClass&) = delete;
    ProfileReaderNodeClass& operator=(const ProfileReaderNodeClass&) = delete;

    // Links the child at the head of the child list.
    void Add_Child(ProfileReaderNodeClass* child);

    const char* Get_Label() const { return Label->c_str(); }
    int32_t Get_Call_Count() const { return CallCount; }
    float Get_Milliseconds() const { return Milliseconds; }
    ProfileReaderNodeClass* Get_Parent() const { return Parent; }
    ProfileReaderNodeClass* Get_First_Child() const { return FirstChild; }
    ProfileReaderNodeClass* Get_Next_Sibling() const { return NextSibling; }

private:
    ProfileLabelText Label; // never null
    int32_t CallCount;
    float Milliseconds;
    ProfileReaderNodeClass* Parent = nullptr;
    ProfileReaderNodeClass* FirstChild = nullptr;
    ProfileReaderNodeClass* NextSibling = nullptr;
};

// Braces nested deeper than this in a frame line are ignored (their items join the deepest
// level), so that read trees stay shallow enough to walk recursively.
constexpr int32_t PROFILE_LOG_MAX_DEPTH = 256;

// Parses the bytes of a frame log (NUL is an ordinary byte; nothing past size is read).
// frames is null and count 0 when no frame was found; otherwise the caller owns the array
// (delete[]) and each tree (delete), in any order. False, with frames null and count 0 and
// nothing kept, when memory ran out; the caller reports it.
bool Parse_Profile_Log(const char* data, size_t size, ProfileReaderNodeClass**& frames,
                       int32_t& count);
