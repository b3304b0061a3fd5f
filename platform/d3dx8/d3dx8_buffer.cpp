/*
 * Implements the reference-counted D3DX byte buffer. D3DXCreateBuffer makes a Buffer that holds
 * one reference, and Release deletes it when the count reaches zero.
 */
#include "d3dx8/d3dx8_buffer.h"

#include "d3d8/d3d8_types.h"

#include <atomic>
#include <new>
#include <vector>

namespace {

class Buffer final : public ID3DXBuffer {
public:
    // The vector value-initialises its bytes, so a new buffer is zero-filled.
    explicit Buffer(DWORD size) : Bytes(size) {}

    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (riid == IID_IUnknown || riid == IID_ID3DXBuffer) {
            AddRef();
            *object = static_cast<ID3DXBuffer*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++References; }
    // The atomic decrement lets exactly one caller see zero and delete; the private destructor
    // forces every owner through Release.
    ULONG Release() override {
        const ULONG left = --References;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    // An empty buffer reports a null pointer, not a pointer to zero bytes.
    void* GetBufferPointer() override { return Bytes.empty() ? nullptr : Bytes.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(Bytes.size()); }

private:
    ~Buffer() = default;

    std::atomic<ULONG> References{1};
    std::vector<unsigned char> Bytes;
};

} // namespace

HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer) {
    if (buffer == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = nullptr;
    try {
        *buffer = new Buffer(size);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}
