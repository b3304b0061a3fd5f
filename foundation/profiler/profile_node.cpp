/*
 * Builds and keeps the live profile tree, in which each node links to its parent, its first child
 * and its next sibling, so a child list is a singly linked chain headed by FirstChild. Enter and
 * Leave count calls and add up seconds, timing only the outermost of nested entries. Clear_Counts,
 * Clone, Delete_Subtree, Print_Tree and Write_Compact walk the sibling chain in a loop and recurse
 * into each first child, so a call on a first child covers the whole child list and everything
 * below it.
 */
#include "foundation/profiler/profile_node.h"

#include "foundation/files/file.h"
#include "foundation/profiler/profiler.h"
#include "win32/runtime/crt.h"

#include <cstring>
#include <string>

ProfileNodeClass::ProfileNodeClass(const char* label, ProfileNodeClass* parent)
    : Label(label), Id(ProfilerClass::Get_Label_Id(label)), Parent(parent) {}

ProfileNodeClass::ProfileNodeClass(int32_t id, ProfileNodeClass* parent)
    : Label(nullptr), Id(id), Parent(parent) {}

ProfileNodeClass* ProfileNodeClass::Add_Child(const char* label) {
    for (ProfileNodeClass* child = FirstChild; child != nullptr; child = child->NextSibling) {
        // Labels match by pointer, so equal texts at different addresses make separate children.
        if (child->Label == label) {
            return child;
        }
    }
    // New children go to the head, so a child list runs newest first.
    auto* child = new ProfileNodeClass(label, this);
    child->NextSibling = FirstChild;
    FirstChild = child;
    return child;
}

void ProfileNodeClass::Enter() {
    ++CallCount;
    // Only the step from depth 0 to 1 notes the start, so recursion is timed once: enter, enter,
    // leave, leave gives CallCount 2 and one interval from the first Enter to the last Leave.
    if (Depth++ == 0) {
        StartTick = ProfilerClass::Get_Time_Stamp();
    }
}

bool ProfileNodeClass::Leave() {
    if (Depth <= 0) {
        return false;
    }
    // A count cleared while the section was open (CallCount 0) drops the running interval instead
    // of adding it.
    if (--Depth == 0 && CallCount != 0) {
        uint64_t ticks = ProfilerClass::Get_Time_Stamp() - StartTick;
        Total +=
            static_cast<float>(static_cast<double>(ticks) * ProfilerClass::Get_Seconds_Per_Tick());
    }
    // True tells the profiler to move its cursor back to the parent.
    return Depth == 0;
}

void ProfileNodeClass::Clear_Counts() {
    // Depth and StartTick are left alone, so sections open at the time stay open.
    for (ProfileNodeClass* node = this; node != nullptr; node = node->NextSibling) {
        node->CallCount = 0;
        node->Total = 0.0f;
        if (node->FirstChild != nullptr) {
            node->FirstChild->Clear_Counts();
        }
    }
}

// The label pointer is copied and the constructor looks the id up again from its text; Depth and
// StartTick are copied too, so an open section stays open in the copy.
ProfileNodeClass* ProfileNodeClass::Clone(ProfileNodeClass* parent) const {
    ProfileNodeClass* first = nullptr;
    ProfileNodeClass* last = nullptr;
    for (const ProfileNodeClass* node = this; node != nullptr; node = node->NextSibling) {
        auto* copy = new ProfileNodeClass(node->Label, parent);
        copy->CallCount = node->CallCount;
        copy->Total = node->Total;
        copy->StartTick = node->StartTick;
        copy->Depth = node->Depth;
        if (node->FirstChild != nullptr) {
            copy->FirstChild = node->FirstChild->Clone(copy);
        }
        // first and last keep the copied siblings in the same order as the source.
        if (last == nullptr) {
            first = copy;
        } else {
            last->NextSibling = copy;
        }
        last = copy;
    }
    return first;
}

void ProfileNodeClass::Delete_Subtree() {
    // Each sibling is unlinked before its own Delete_Subtree, so that call removes only its
    // children while this loop walks the chain; the caller deletes this node.
    ProfileNodeClass* sibling = NextSibling;
    NextSibling = nullptr;
    while (sibling != nullptr) {
        ProfileNodeClass* next = sibling->NextSibling;
        sibling->NextSibling = nullptr;
        sibling->Delete_Subtree();
        delete sibling;
        sibling = next;
    }
    if (FirstChild != nullptr) {
        ProfileNodeClass* child = FirstChild;
        FirstChild = nullptr;
        child->Delete_Subtree();
        delete child;
    }
}

void ProfileNodeClass::Print_Tree(FileClass* file, int depth) const {
    if (file == nullptr) {
        return;
    }
    for (const ProfileNodeClass* node = this; node != nullptr; node = node->NextSibling) {
        // A node with a zero total prints no line, but its children still print one tab deeper.
        if (node->Total != 0.0f) {
            std::string line(depth > 0 ? static_cast<size_t>(depth) : 0, '\t');
            line += node->Label != nullptr ? node->Label : "";
            char figures[96];
            // The total is printed in milliseconds: 0.0025 s prints as 2.500000.
            int length = crt::Snprintf(figures, sizeof(figures), "\t%d\t%f\r\n", node->CallCount,
                                       static_cast<double>(node->Total * 1000.0f));
            if (length > 0) {
                line.append(figures, static_cast<size_t>(length));
            }
            file->Write(line.data(), static_cast<int32_t>(line.size()));
        }
        if (node->FirstChild != nullptr) {
            node->FirstChild->Print_Tree(file, depth + 1);
        }
    }
}

void ProfileNodeClass::Write_Compact(PooledStringClass& text, int depth) const {
    for (const ProfileNodeClass* node = this; node != nullptr; node = node->NextSibling) {
        if (node->Total != 0.0f) {
            char item[96];
            // Example: id 3, count 2 and 0.0125 s give "3 2 12.50;".
            int length = crt::Snprintf(item, sizeof(item), "%d %d %2.2f;", node->Id,
                                       node->CallCount, static_cast<double>(node->Total * 1000.0f));
            if (length > 0) {
                text.Append_Text(item);
            }
        }
        if (node->FirstChild != nullptr) {
            // Children go into their own string so that no empty braces are written when no
            // descendant has time; depth is only passed down.
            PooledStringClass children;
            node->FirstChild->Write_Compact(children, depth + 1);
            if (!children.Is_Empty()) {
                text.Append_Text("{");
                text.Append(children);
                text.Append_Text("}");
            }
        }
    }
}
