#pragma once
// Arrays of elements copied by assignment. The storage is either allocated by the array (and
// owned) or a buffer supplied by the owner, so an array embedded in a larger object allocates
// nothing until it outgrows its buffer. GrowArrayClass adds a count and grows linearly.
// Indexing is unchecked: owners keep indexes below the count (or the capacity).

#include <cstddef>
#include <new>
#include <type_traits>

template <typename T> class ArrayClass {
public:
    // capacity 0: no storage. Otherwise the caller's buffer when given (not owned), else a new
    // owned storage of capacity elements.
    explicit ArrayClass(int capacity = 0, T* buffer = nullptr)
        : Items(nullptr), Capacity(capacity), Valid(true), Owns(false) {
        if (capacity <= 0) {
            Capacity = 0;
            return;
        }
        T* storage = Obtain_Storage(capacity, buffer);
        if (storage == nullptr) {
            Capacity = 0;
            return;
        }
        Items = storage;
        Owns = buffer == nullptr;
    }
    virtual ~ArrayClass() { Free_Storage(); }
    ArrayClass(const ArrayClass&) = delete;
    ArrayClass& operator=(const ArrayClass&) = delete;

    // Equal capacities and every one of the capacity elements equal.
    virtual bool operator==(const ArrayClass& other) const {
        if (Capacity != other.Capacity) {
            return false;
        }
        for (int i = 0; i < Capacity; ++i) {
            if (!(Items[i] == other.Items[i])) {
                return false;
            }
        }
        return true;
    }
    bool operator!=(const ArrayClass& other) const { return !(*this == other); }

    // New capacity n, in the caller's buffer when given. The first min(n, capacity) elements
    // are copied across. n = 0 clears. False when no storage could be had (nothing changed).
    virtual bool Resize(int n, T* buffer = nullptr) {
        if (n <= 0) {
            Clear();
            return true;
        }
        Valid = false;
        T* storage = Obtain_Storage(n, buffer);
        Valid = true;
        if (storage == nullptr) {
            return false;
        }
        if (Items != nullptr) {
            int keep = n < Capacity ? n : Capacity;
            for (int i = 0; i < keep; ++i) {
                storage[i] = Items[i];
            }
            if (Owns) {
                delete[] Items;
            }
        }
        Items = storage;
        Capacity = n;
        Owns = buffer == nullptr;
        return true;
    }

    // Frees owned storage. A caller's buffer stays referenced, with capacity 0.
    virtual void Clear() {
        Free_Storage();
        Owns = false;
        Capacity = 0;
    }

    // Index of the first of the capacity elements equal to value, or -1.
    virtual int Find(const T& value) const {
        if (!Valid) {
            return 0;
        }
        for (int i = 0; i < Capacity; ++i) {
            if (Items[i] == value) {
                return i;
            }
        }
        return -1;
    }

    virtual int Index_Of(const T* element) const {
        if (!Valid) {
            return 0;
        }
        return static_cast<int>(element - Items);
    }

    T& operator[](int index) { return Items[index]; }
    const T& operator[](int index) const { return Items[index]; }
    T* Peek_Items() { return Items; }
    const T* Peek_Items() const { return Items; }
    int Get_Capacity() const { return Capacity; }
    bool Is_Valid() const { return Valid; }
    bool Owns_Memory() const { return Owns; }

protected:
    static T* Obtain_Storage(int n, T* buffer) {
        if (buffer == nullptr) {
            return new (std::nothrow) T[static_cast<size_t>(n)];
        }
        if constexpr (!std::is_trivially_default_constructible_v<T>) {
            for (int i = 0; i < n; ++i) {
                new (buffer + i) T();
            }
        }
        return buffer;
    }

    void Free_Storage() {
        if (Items != nullptr && Owns) {
            delete[] Items;
            Items = nullptr;
        }
    }

    T* Items;
    int Capacity;
    bool Valid;
    bool Owns;
};

template <typename T> class GrowArrayClass : public ArrayClass<T> {
public:
    static constexpr int DEFAULT_GROWTH_STEP = 10;

    explicit GrowArrayClass(int capacity = 0, T* buffer = nullptr)
        : ArrayClass<T>(capacity, buffer), Count(0), Growth_Step(DEFAULT_GROWTH_STEP) {}

    bool Resize(int n, T* buffer = nullptr) override {
        bool result = ArrayClass<T>::Resize(n, buffer);
        if (Count > this->Capacity) {
            Count = this->Capacity;
        }
        return result;
    }

    void Clear() override {
        Count = 0;
        ArrayClass<T>::Clear();
    }

    // Index of the first of the count elements equal to value, or -1.
    int Find(const T& value) const override {
        for (int i = 0; i < Count; ++i) {
            if (this->Items[i] == value) {
                return i;
            }
        }
        return -1;
    }

    // Appends a copy of value. A full caller buffer is not grown (false); a growth step below 1
    // refuses too. value may be one of this array's own elements.
    bool Add(const T& value) {
        if (Count >= this->Capacity) {
            if (this->Items != nullptr && !this->Owns && this->Capacity != 0) {
                return false;
            }
            if (Growth_Step < 1) {
                return false;
            }
            if (Is_Own_Element(&value)) {
                T copy = value;
                if (!Resize(this->Capacity + Growth_Step)) {
                    return false;
                }
                this->Items[Count++] = copy;
                return true;
            }
            if (!Resize(this->Capacity + Growth_Step)) {
                return false;
            }
        }
        this->Items[Count++] = value;
        return true;
    }

    // Appends an element for the caller to fill and returns it; grows a caller buffer into
    // owned storage. Null when it cannot grow.
    T* Add_New() {
        if (Count >= this->Capacity) {
            if (Growth_Step <= 0 || !Resize(this->Capacity + Growth_Step)) {
                return nullptr;
            }
        }
        return &this->Items[Count++];
    }

    int Get_Count() const { return Count; }
    // Unchecked; the owner keeps it within the capacity.
    void Set_Count(int count) { Count = count; }
    int Get_Growth_Step() const { return Growth_Step; }
    void Set_Growth_Step(int step) { Growth_Step = step; }

protected:
    bool Is_Own_Element(const T* element) const {
        return this->Items != nullptr && element >= this->Items &&
               element < this->Items + this->Capacity;
    }

    int Count;
    int Growth_Step;
};
