/*
 * Keeps a class registry of clsid, factory and cookie entries under one mutex. CoCreateInstance
 * looks up the factory, asks it for IClassFactory and calls CreateInstance. Initialisation is
 * counted per thread in a thread_local, and the shared counters record calls for tests.
 * Reset_Registry and Reset_Thread clear this state.
 */
#include "com/com.h"

#include "com/com_internal.h"

#include <mutex>
#include <vector>

namespace {

struct RegistrationStruct {
    CLSID Clsid;
    IUnknown* Factory;
    DWORD Cookie;
};

std::mutex Registry_Lock;
std::vector<RegistrationStruct> Registrations;
// Cookies start at 1 and rise with each registration.
DWORD Next_Cookie = 1;

thread_local int Thread_Initializations = 0;

// The registered factory with a reference added, or null.
IUnknown* Find_Factory(REFCLSID clsid) {
    std::lock_guard guard(Registry_Lock);
    for (const RegistrationStruct& registration : Registrations) {
        if (registration.Clsid == clsid) {
            // The reference is added while the lock is held, so a concurrent revoke cannot free
            // the factory between lookup and use.
            registration.Factory->AddRef();
            return registration.Factory;
        }
    }
    return nullptr;
}

} // namespace

namespace ComInternal {

CountersStruct& Counters() {
    static CountersStruct counters;
    return counters;
}

void Reset_Registry() {
    // Factories are released after the lock is dropped, so a Release that calls back into the
    // registry cannot deadlock on the non-recursive mutex.
    std::vector<RegistrationStruct> revoked;
    {
        std::lock_guard guard(Registry_Lock);
        revoked.swap(Registrations);
        Next_Cookie = 1;
    }
    for (const RegistrationStruct& registration : revoked) {
        registration.Factory->Release();
    }
}

void Reset_Thread() {
    Thread_Initializations = 0;
}

} // namespace ComInternal

HRESULT CoInitialize(void* /*reserved*/) {
    ComInternal::Counters().Initializes.fetch_add(1);
    // The post-increment sees 0 only on the thread's first call.
    return Thread_Initializations++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    ComInternal::Counters().Uninitializes.fetch_add(1);
    // An extra CoUninitialize is ignored.
    if (Thread_Initializations > 0) {
        --Thread_Initializations;
    }
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD /*context*/, REFIID iid,
                         void** object) {
    // Counted before any check, so failed calls count too.
    ComInternal::Counters().Creations.fetch_add(1);
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (Thread_Initializations == 0) {
        return CO_E_NOTINITIALIZED;
    }
    IUnknown* registered = Find_Factory(clsid);
    if (registered == nullptr) {
        return REGDB_E_CLASSNOTREG;
    }
    IClassFactory* factory = nullptr;
    HRESULT result =
        registered->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory));
    // The lookup's reference is dropped once QueryInterface has given its own.
    registered->Release();
    if (FAILED(result) || factory == nullptr) {
        // Success with a null factory becomes E_NOINTERFACE.
        return FAILED(result) ? result : E_NOINTERFACE;
    }
    result = factory->CreateInstance(outer, iid, object);
    factory->Release();
    return result;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD /*context*/, DWORD /*flags*/,
                              DWORD* cookie) {
    if (factory == nullptr || cookie == nullptr) {
        return E_INVALIDARG;
    }
    factory->AddRef();
    std::lock_guard guard(Registry_Lock);
    *cookie = Next_Cookie++;
    // The same clsid may be registered twice; Find_Factory returns the earliest.
    Registrations.push_back({clsid, factory, *cookie});
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
    IUnknown* factory = nullptr;
    {
        std::lock_guard guard(Registry_Lock);
        for (auto it = Registrations.begin(); it != Registrations.end(); ++it) {
            if (it->Cookie == cookie) {
                factory = it->Factory;
                // The erase invalidates it, hence the break.
                Registrations.erase(it);
                break;
            }
        }
    }
    if (factory == nullptr) {
        return E_INVALIDARG;
    }
    // Released outside the lock, for the same reason as in Reset_Registry.
    factory->Release();
    return S_OK;
}

HRESULT OleRun(IUnknown* object) {
    return object != nullptr ? S_OK : E_INVALIDARG;
}
