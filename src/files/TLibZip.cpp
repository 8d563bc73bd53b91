// TLibZip: libzip opened at run time, so that a program that never writes or reads a session does not load
// it.
#include "TLibZip.h"

#include <cstring>
#include <dlfcn.h>

const TLibZip* TLibZip::Get() {
    static const TLibZip* const calls = []() -> const TLibZip* {
        void* lib = dlopen("libzip.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) lib = dlopen("libzip.so", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static TLibZip c;
        bool all = true;
        auto get = [&](auto& f, const char* name) {
            void* p = dlsym(lib, name);
            all = all && p;
            std::memcpy(&f, &p, sizeof f); // object to function pointer, as dlsym means it
        };
#define QUBRIX_ZIP_LOAD(member, function) get(c.member, #function);
        QUBRIX_ZIP_CALLS(QUBRIX_ZIP_LOAD)
#undef QUBRIX_ZIP_LOAD
        return all ? &c : nullptr;
    }();
    return calls;
}
