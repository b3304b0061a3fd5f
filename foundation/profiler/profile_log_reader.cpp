#include "foundation/containers/index_hash_table.h"
#include "foundation/files/file_bound.h"
#include "foundation/files/file_provider.h"
#include "foundation/profiler/profile_reader.h"
#include "foundation/profiler/profiler.h"
#include "win32/files/whole_file.h"

#include <cfloat>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// The engine's integer hash.
struct ProfileIdTraits {
    static uint32_t Hash(const int32_t& id) {
        uint32_t value = static_cast<uint32_t>(id);
        return value + (value >> 10) + (value >> 20) + (value >> 5);
    }
    static bool Equal(const int32_t& a, const int32_t& b) { return a == b; }
};

using IdTableType = IndexHashTableClass<int32_t, ProfileLabelText, ProfileIdTraits>;

// Fraction digits past this many are read but add nothing.
constexpr int MAX_FRACTION_DIGITS = 9;

bool Is_Digit(char c) {
    return c >= '0' && c <= '9';
}

// Bytes 128..255 count as below "!", as in a signed comparison.
bool Is_Word_Character(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte > 32 && byte < 128;
}

bool Is_Blank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

bool Starts_With(const char* line, size_t length, const char* prefix) {
    size_t prefix_length = std::strlen(prefix);
    return length >= prefix_length && std::memcmp(line, prefix, prefix_length) == 0;
}

// One line of the log; pos moves through [0, length) only.
class LineCursor {
public:
    LineCursor(const char* line, size_t length, size_t pos)
        : Line(line), Length(length), Pos(pos) {}

    bool At_End() const { return Pos >= Length; }
    char Peek() const { return Line[Pos]; }
    void Skip() {
        if (Pos < Length) {
            ++Pos;
        }
    }
    void Skip_Blanks() {
        while (Pos < Length && Is_Blank(Line[Pos])) {
            ++Pos;
        }
    }
    // Digits (wrapping modulo 2^32).
    uint32_t Read_Digits() {
        uint32_t value = 0;
        while (Pos < Length && Is_Digit(Line[Pos])) {
            value = value * 10u + static_cast<uint32_t>(Line[Pos] - '0');
            ++Pos;
        }
        return value;
    }
    // Digits with an optional "." and fraction digits.
    double Read_Decimal() {
        double whole = 0.0;
        while (Pos < Length && Is_Digit(Line[Pos])) {
            whole = whole * 10.0 + (Line[Pos] - '0');
            ++Pos;
        }
        if (Pos < Length && Line[Pos] == '.') {
            ++Pos;
            double fraction = 0.0;
            double scale = 1.0;
            int digits = 0;
            while (Pos < Length && Is_Digit(Line[Pos])) {
                if (digits < MAX_FRACTION_DIGITS) {
                    fraction = fraction * 10.0 + (Line[Pos] - '0');
                    scale *= 10.0;
                    ++digits;
                }
                ++Pos;
            }
            whole += fraction / scale;
        }
        return whole;
    }
    // A number item: the number, then its first non-digit character is skipped.
    uint32_t Read_Number_Item() {
        uint32_t value = Read_Digits();
        Skip();
        return value;
    }
    float Read_Decimal_Item() {
        double value = Read_Decimal();
        Skip();
        return value > FLT_MAX ? FLT_MAX : static_cast<float>(value);
    }
    void Skip_Word() {
        while (Pos < Length && !Is_Blank(Line[Pos])) {
            ++Pos;
        }
    }
    size_t Get_Pos() const { return Pos; }

private:
    const char* Line;
    size_t Length;
    size_t Pos;
};

// Enters an ID line's label; an entry the table cannot make room for fails the read.
void Read_Id_Line(const char* line, size_t length, IdTableType& ids) {
    LineCursor cursor(line, length, 4);
    auto id = static_cast<int32_t>(cursor.Read_Number_Item());
    cursor.Skip_Blanks();
    size_t start = cursor.Get_Pos();
    cursor.Skip_Word();
    auto label = std::make_shared<const std::string>(line + start, cursor.Get_Pos() - start);
    if (ids.Insert(id, label) < 0) {
        throw std::bad_alloc();
    }
}

int32_t Depth_Of(const ProfileReaderNodeClass* node) {
    int32_t depth = 0;
    for (; node->Get_Parent() != nullptr && depth <= PROFILE_LOG_MAX_DEPTH; ++depth) {
        node = node->Get_Parent();
    }
    return depth;
}

using NodeHolder = std::unique_ptr<ProfileReaderNodeClass>;

// A frame line; returns its root, or null when the line has no item.
NodeHolder Read_Frame_Line(const char* line, size_t length, size_t word_end, const IdTableType& ids,
                           const ProfileLabelText& unknown) {
    LineCursor cursor(line, length, word_end);
    // Frame number, frame time and marker: read and not kept.
    cursor.Skip_Blanks();
    cursor.Read_Digits();
    cursor.Skip_Blanks();
    cursor.Read_Decimal();
    cursor.Skip_Blanks();
    cursor.Skip_Word();

    NodeHolder root;
    ProfileReaderNodeClass* parent = nullptr;
    ProfileReaderNodeClass* last = nullptr;
    // Items outside every brace after the first are not part of the frame; they go at the end.
    std::vector<NodeHolder> unlinked;
    while (!cursor.At_End()) {
        char c = cursor.Peek();
        if (Is_Digit(c)) {
            auto id = static_cast<int32_t>(cursor.Read_Number_Item());
            auto calls = static_cast<int32_t>(cursor.Read_Number_Item());
            float milliseconds = cursor.Read_Decimal_Item();
            int index = ids.Find_Entry(id);
            auto node = std::make_unique<ProfileReaderNodeClass>(
                index >= 0 ? ids.Peek_Entry(index).Value : unknown, calls, milliseconds);
            last = node.get();
            if (parent != nullptr) {
                parent->Add_Child(node.release());
            } else if (root == nullptr) {
                root = std::move(node);
            } else {
                unlinked.push_back(std::move(node));
            }
            continue;
        }
        if (c == '{') {
            if (last != nullptr && Depth_Of(last) < PROFILE_LOG_MAX_DEPTH) {
                parent = last;
            }
        } else if (c == '}') {
            if (parent != nullptr) {
                parent = parent->Get_Parent();
            }
        }
        cursor.Skip();
    }
    return root;
}

// The frames of a log, in order. Throws std::bad_alloc when memory runs out; what was built
// goes with the unwinding.
std::vector<NodeHolder> Read_Frames(const char* data, size_t size) {
    const auto unknown = std::make_shared<const std::string>("Unknown");
    IdTableType ids;
    std::vector<NodeHolder> frames;
    size_t pos = 0;
    while (pos < size) {
        size_t end = pos;
        while (end < size && data[end] != '\r' && data[end] != '\n') {
            ++end;
        }
        const char* line = data + pos;
        size_t length = end - pos;
        size_t word_end = 0;
        while (word_end < length && Is_Word_Character(line[word_end])) {
            ++word_end;
        }
        if (Starts_With(line, word_end, "ID:")) {
            Read_Id_Line(line, length, ids);
        } else if (Starts_With(line, word_end, "FRAME:")) {
            NodeHolder root = Read_Frame_Line(line, length, word_end, ids, unknown);
            if (root != nullptr) {
                frames.push_back(std::move(root));
            }
        }
        pos = end < size ? end + 1 : size;
    }
    return frames;
}

// The open file's size bytes into buffer (none for an empty file). Null, or why they could not
// be read.
const char* Read_Whole(FileClass& file, int32_t size, std::unique_ptr<char[]>& buffer) {
    if (size < 0) {
        return "its size cannot be had";
    }
    if (size == 0) {
        return nullptr;
    }
    buffer.reset(new (std::nothrow) char[size_t(size)]);
    if (buffer == nullptr) {
        return "out of memory";
    }
    return file.Read(buffer.get(), size) == size ? nullptr : "a read came up short";
}

} // namespace

// Without recursion or memory of its own, so that it may run while memory is short: the children
// of each node deleted are spliced into the chain still to delete.
ProfileReaderNodeClass::~ProfileReaderNodeClass() {
    ProfileReaderNodeClass* pending = FirstChild;
    FirstChild = nullptr;
    while (pending != nullptr) {
        ProfileReaderNodeClass* node = pending;
        pending = node->NextSibling;
        if (ProfileReaderNodeClass* children = node->FirstChild) {
            ProfileReaderNodeClass* tail = children;
            while (tail->NextSibling != nullptr) {
                tail = tail->NextSibling;
            }
            tail->NextSibling = pending;
            pending = children;
            node->FirstChild = nullptr;
        }
        delete node;
    }
}

void ProfileReaderNodeClass::Add_Child(ProfileReaderNodeClass* child) {
    child->Parent = this;
    child->NextSibling = FirstChild;
    FirstChild = child;
}

bool Parse_Profile_Log(const char* data, size_t size, ProfileReaderNodeClass**& frames,
                       int32_t& count) {
    frames = nullptr;
    count = 0;
    if (data == nullptr) {
        return true;
    }
    try {
        std::vector<NodeHolder> found = Read_Frames(data, size);
        if (found.empty()) {
            return true;
        }
        if (found.size() > size_t(INT32_MAX)) {
            throw std::bad_alloc();
        }
        frames = new ProfileReaderNodeClass*[found.size()];
        for (size_t i = 0; i < found.size(); ++i) {
            frames[i] = found[i].release();
        }
        count = static_cast<int32_t>(found.size());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool ProfilerClass::Read_Recording(const char* file_name, ProfileReaderNodeClass**& frames,
                                   int32_t& count) {
    static constexpr char READER[] = "ProfilerClass::Read_Recording";
    frames = nullptr;
    count = 0;
    FileProviderClass* provider = Current_File_Provider;
    if (provider == nullptr) {
        return false;
    }
    FileClass* file = provider->Get_File(file_name);
    if (file == nullptr) {
        return false;
    }
    if (!file->Exists()) {
        provider->Return_File(file);
        return false;
    }
    std::unique_ptr<char[]> buffer;
    int32_t size = 0;
    bool read = false;
    const char* failure = nullptr; // why it could not be read, for the line
    if (!file->Open(FileClass::READ)) {
        failure = "it cannot be opened for reading";
    } else {
        size = file->Get_Size();
        if (Whole_File_Fits(*file, Profile_Log_Bound.Bytes(), READER)) { // else refused, said
            failure = Read_Whole(*file, size, buffer);
            read = failure == nullptr;
        }
        file->Close();
    }
    if (read && !Parse_Profile_Log(buffer.get(), size_t(size), frames, count)) {
        read = false;
        failure = "out of memory";
    }
    if (failure != nullptr) {
        const char* name = file->Get_Name();
        win32::Report_Not_Read(READER, name != nullptr ? name : "", failure, "no frames read");
    }
    provider->Return_File(file);
    return read;
}
