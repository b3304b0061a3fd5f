#pragma once
// A class object for tests: it counts its references and creations and hands out its one
// product (any IUnknown-derived class with a default constructor).

#include "com/com.h"

namespace com_test {

template <typename ProductType> class TestClassFactory : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            AddRef();
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++References; }
    ULONG Release() override { return --References; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        ++Created;
        if (outer != nullptr) {
            *object = nullptr;
            return CLASS_E_NOAGGREGATION;
        }
        return Product.QueryInterface(iid, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

    ULONG References = 1;
    int Created = 0;
    ProductType Product;
};

} // namespace com_test
