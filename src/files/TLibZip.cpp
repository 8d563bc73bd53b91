// TLibZip: libzip opened at run time, so that a program that never writes or reads a session does not load
// it.
#include "TLibZip.h"

#include "core/uSharedLibrary.h"

const TLibZip* TLibZip::Get() {
    static const TLibZip* const calls = []() -> const TLibZip* {
        void* lib = OpenSharedLibrary({"libzip.so.4", "libzip.so"});
        if (!lib) return nullptr;
        static TLibZip c;
        bool all = true;
#define QUBRIX_ZIP_LOAD(member, function) all = LoadFunction(lib, #function, c.member) && all;
        QUBRIX_ZIP_CALLS(QUBRIX_ZIP_LOAD)
#undef QUBRIX_ZIP_LOAD
        return all ? &c : nullptr;
    }();
    return calls;
}
