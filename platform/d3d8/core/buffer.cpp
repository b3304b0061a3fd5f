// Vertex and index buffers with the lock rules of dynamic and static buffers.

#include "d3d8/core/device.h"
#include "d3d8/core/formats.h"
#include "d3d8/core/globals.h"

#include <type_traits>

namespace d3d8core {

// The backing store is length bytes, filled with 0xCD when Poison_New_Resources is on and with
// zeros otherwise.
template <class Interface, class Desc>
Buffer<Interface, Desc>::Buffer(Device* device, D3DRESOURCETYPE type, UINT length, DWORD usage,
                                DWORD fvf, D3DFORMAT format, D3DPOOL pool, unsigned long long bytes)
    : ResourceObject<Interface>(device, type, pool, usage, format, bytes), length_(length),
      fvf_(fvf), memory_(length, Poison_New_Resources() ? 0xCD : 0) {}

template <class Interface, class Desc>
HRESULT Buffer<Interface, Desc>::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
    Note_Call("Lock", {Arg(this), offset, size, flags});
    if (!data) {
        return Violation("Lock without a place for the pointer");
    }
    *data = nullptr;
    // The pointer is already null at this point, so every failing Lock below leaves the caller
    // holding null.
    if (locked_) {
        return Violation("Lock of " + Describe() + " that is already locked");
    }
    // Only these four flags are accepted on a buffer; any other bit fails.
    const DWORD allowed =
        D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK | D3DLOCK_NOOVERWRITE | D3DLOCK_DISCARD;
    if (flags & ~allowed) {
        return Violation("Lock of " + Describe() + " with flags a buffer does not take");
    }
    // DISCARD and NOOVERWRITE are accepted only on DYNAMIC buffers, and never together.
    if ((flags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE)) && !(usage_ & D3DUSAGE_DYNAMIC)) {
        return Violation("Lock with DISCARD or NOOVERWRITE of " + Describe() +
                         " that is not dynamic");
    }
    if ((flags & D3DLOCK_DISCARD) && (flags & D3DLOCK_NOOVERWRITE)) {
        return Violation("Lock of " + Describe() + " with both DISCARD and NOOVERWRITE");
    }
    if ((flags & D3DLOCK_READONLY) && (usage_ & D3DUSAGE_WRITEONLY)) {
        return Violation("read-only Lock of write-only " + Describe());
    }
    // The offset is checked first, then the size against the bytes left, so the sum is never
    // formed. Worked: with length 100 and offset 40, size 70 fails because 70 > 60, while size 0
    // passes and is widened to 60 below.
    if (offset > length_ || (size != 0 && size > length_ - offset)) {
        return Violation("Lock of bytes " + std::to_string(offset) + "+" + std::to_string(size) +
                         " outside " + Describe());
    }
    if (size == 0) {
        size = length_ - offset;
    }
    if (flags & D3DLOCK_DISCARD) {
        // A fresh block: old pointers go stale and old contents are not to be relied on.
        std::vector<BYTE> fresh(length_, 0xCD);
        // Without poisoning, the new block is a copy of the old contents, so the data survives
        // DISCARD while its address still changes.
        if (!Poison_New_Resources()) {
            fresh = memory_;
        }
        memory_.swap(fresh);
    }
    locked_ = true;
    extents_.Clear();
    lock_flags_ = flags;
    lock_offset_ = offset;
    lock_size_ = size;
    // A read-only lock records a checksum of the locked range, and Unlock compares it to catch
    // writes made through the pointer.
    if (flags & D3DLOCK_READONLY) {
        lock_checksum_ = Checksum(memory_.data() + offset, size);
    }
    *data = memory_.data() + offset;
    return D3D_OK;
}

template <class Interface, class Desc> HRESULT Buffer<Interface, Desc>::Unlock() {
    Note_Call("Unlock", {Arg(this)});
    if (!locked_) {
        return Violation("Unlock of " + Describe() + " that is not locked");
    }
    // The lock is released before the checksum test, so the buffer is unlocked even when Unlock
    // reports a violation.
    locked_ = false;
    if ((lock_flags_ & D3DLOCK_READONLY) &&
        Checksum(memory_.data() + lock_offset_, lock_size_) != lock_checksum_) {
        return Violation(Describe() + " written through a read-only lock");
    }
    // Only writing locks notify the device's pixel path, passing the locked range and whether it
    // was discarded; with no pixel path, no notice is sent.
    if (!(lock_flags_ & D3DLOCK_READONLY)) {
        if (PixelPath* pixels = this->device_->Pixels()) {
            pixels->After_Buffer_Write(*this, lock_offset_, lock_size_,
                                       (lock_flags_ & D3DLOCK_DISCARD) != 0);
        }
    }
    return D3D_OK;
}

template <class Interface, class Desc> HRESULT Buffer<Interface, Desc>::GetDesc(Desc* desc) {
    Note_Call("GetDesc", {Arg(this)});
    if (!desc) {
        return Violation("GetDesc without a description record");
    }
    desc->Format = format_;
    desc->Type = type_;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->Size = length_;
    // Only the vertex-buffer description has an FVF field; if constexpr keeps the index-buffer
    // instantiation from referring to it.
    if constexpr (std::is_same_v<Desc, D3DVERTEXBUFFER_DESC>) {
        desc->FVF = fvf_;
    }
    return D3D_OK;
}

// Worked: a dynamic vertex buffer with sequence 3 and 4096 bytes reads "VertexBuffer #3 4096 bytes
// ", then the pool's name and " DYNAMIC".
template <class Interface, class Desc> std::string Buffer<Interface, Desc>::Describe() const {
    std::string kind = type_ == D3DRTYPE_VERTEXBUFFER ? "VertexBuffer" : "IndexBuffer";
    return kind + " #" + std::to_string(sequence_) + " " + std::to_string(length_) + " bytes " +
           Pool_Name(pool_) + ((usage_ & D3DUSAGE_DYNAMIC) ? " DYNAMIC" : "");
}

// The member templates are defined only in this file, so these two explicit instantiations are the
// ones the rest of the program links against.
template class Buffer<IDirect3DVertexBuffer8, D3DVERTEXBUFFER_DESC>;
template class Buffer<IDirect3DIndexBuffer8, D3DINDEXBUFFER_DESC>;

} // namespace d3d8core
