#pragma once
// One allocation holding objects with lives of their own that are usually made and freed
// together (an object and the parts it owns by reference): each object placed in it holds it,
// and the last one freed frees it. A link back to the allocation lies before every object, so a
// class whose operator new places its objects here (in an allocation of their own when made
// alone) frees them in its operator delete from their address alone.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

class JointAllocationClass {
public:
    // Bytes an object of size bytes takes in a joint allocation.
    static constexpr size_t Room_For(size_t size) { return LINK + Round_Up(size); }
    // An allocation with room bytes for objects (the sum of their Room_For), holding none yet.
    static JointAllocationClass* Create(size_t room) {
        return new (::operator new(Header() + room)) JointAllocationClass(room);
    }
    // spare when given with room bytes free, else a new allocation of room.
    static JointAllocationClass& Spare_Or_Create(JointAllocationClass* spare, size_t room) {
        return spare != nullptr && spare->Has_Free(room) ? *spare : *Create(room);
    }
    JointAllocationClass(const JointAllocationClass&) = delete;
    JointAllocationClass& operator=(const JointAllocationClass&) = delete;

    // Whether the room left holds an object of size bytes.
    bool Has_Room(size_t size) const { return Has_Free(Room_For(size)); }
    // Whether room bytes (a sum of Room_For and Room_For_Bytes) are left.
    bool Has_Free(size_t room) const { return Room - Used >= room; }
    // Memory for an object of size bytes from the room (which must hold it), the allocation held
    // for the object.
    void* Place(size_t size) {
        char* at = static_cast<char*>(Take(Room_For(size)));
        new (at) JointAllocationClass*(this);
        if (Prepaid > 0) {
            --Prepaid;
        } else {
            ++Holders;
        }
        return at + LINK;
    }
    // The most objects an allocation of room bytes holds.
    static constexpr size_t Most_Objects(size_t room) { return room / Room_For(1); }
    // Bytes of plain room (elements an object placed here points to) taken from an allocation.
    static constexpr size_t Room_For_Bytes(size_t bytes) { return Round_Up(bytes); }
    // Plain bytes from the room (which must hold them); they go with the allocation.
    void* Take(size_t bytes) {
        char* at = reinterpret_cast<char*>(this) + Header() + Used;
        Used += Round_Up(bytes);
        return at;
    }
    // Memory for an object of size bytes in an allocation of its own.
    static void* Place_Alone(size_t size) { return Create(Room_For(size))->Place(size); }
    // The object at memory (from Place) is gone; the last holder frees the allocation.
    static void Release(void* memory) {
        (*std::launder(reinterpret_cast<JointAllocationClass**>(static_cast<char*>(memory) - LINK)))
            ->Drop_Holds(1);
    }
    // A hold on the allocation by an owner that places objects in it over time, with the holds of
    // the next objects it places counted ahead in one update rather than one per object (placing,
    // unlike releasing, is done by one owner at a time). Drop_Ahead drops the owner's hold and the
    // holds no object took; the last holder, object or owner, frees the allocation.
    void Hold_Ahead(int32_t objects) {
        Holders += objects + 1;
        Prepaid += objects;
    }
    void Drop_Ahead() {
        const int32_t unused = Prepaid;
        Prepaid = 0;
        Drop_Holds(unused + 1);
    }

private:
    static constexpr size_t ALIGN = alignof(std::max_align_t);
    static constexpr size_t Round_Up(size_t bytes) { return (bytes + ALIGN - 1) & ~(ALIGN - 1); }
    // The link before an object, padded so that the object stays aligned.
    static constexpr size_t LINK = ALIGN;
    static_assert(sizeof(JointAllocationClass*) <= LINK);
    // The room starts past the allocation's own fields.
    static constexpr size_t Header() { return Round_Up(sizeof(JointAllocationClass)); }

    explicit JointAllocationClass(size_t room) : Room(room) {}
    ~JointAllocationClass() = default;

    void Drop_Holds(int32_t count) {
        if ((Holders -= count) == 0) {
            this->~JointAllocationClass();
            ::operator delete(this);
        }
    }

    std::atomic<int32_t> Holders{0};
    // Holds counted ahead in Holders that no object has taken yet.
    int32_t Prepaid = 0;
    const size_t Room;
    size_t Used = 0;
};

// A base whose operators place a class's objects in joint allocations: `new T(...)` places one
// alone, `new (joint) T(...)` in joint, and delete releases either.
class JointAllocatedClass {
public:
    static void* operator new(size_t size) { return JointAllocationClass::Place_Alone(size); }
    static void* operator new(size_t size, JointAllocationClass& joint) {
        return joint.Place(size);
    }
    static void operator delete(void* memory) { JointAllocationClass::Release(memory); }
    static void operator delete(void* memory, JointAllocationClass&) {
        JointAllocationClass::Release(memory);
    }
};
