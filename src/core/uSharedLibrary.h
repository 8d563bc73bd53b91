// Libraries opened at run time: the optional ones most runs do not need are loaded on first use.
#pragma once

#include <cstring>
#include <dlfcn.h>
#include <initializer_list>

// Opens the first of names that the dynamic loader finds (RTLD_NOW, local symbols unless global);
// nullptr when none loads.
inline void* OpenSharedLibrary(std::initializer_list<const char*> names, bool global = false) {
    for (const char* name : names)
        if (void* lib = dlopen(name, RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL))) return lib;
    return nullptr;
}

// Sets f to the library's function name; false (f null) when the library has no such symbol.
template <class F> bool LoadFunction(void* lib, const char* name, F& f) {
    void* p = dlsym(lib, name);
    std::memcpy(&f, &p, sizeof f); // object to function pointer, as dlsym means it
    return p != nullptr;
}
