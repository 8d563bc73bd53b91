// Leaks of the Python interpreter that the plugin starts once per process are the library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpython3\nleak:libsigrokdecode\nleak:libglib-2.0\n";
}
