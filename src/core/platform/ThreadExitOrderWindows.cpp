// Destructors of thread-local objects before the thread's storage is freed.
//
// MinGW's C++ runtime keeps thread-local variables in emulated storage, freed
// at thread end by the destructor of one thread key, and runs the destructors
// of thread-local objects from another key. The keys' destructors run in the
// order the keys were made; whichever thread-local object is used first makes
// its key first, and the storage key usually wins. The objects' destructors
// then run on freed memory: Qt's regular-expression stack crashed every worker
// thread that had matched a pattern as the thread ended, leaving a lock of the
// thread keys held, and the process hung at exit on it.
//
// Registering one thread-exit destructor before any constructor runs makes the
// destructor key first. Every program that links the core links this file
// (the core's link options name the symbol below).

#include <cxxabi.h>

namespace {

char g_registered;

void nothingToDestroy(void*) {}

} // namespace

extern "C" __attribute__((constructor(101))) void zenotraThreadExitOrder() {
    abi::__cxa_thread_atexit(nothingToDestroy, &g_registered, nullptr);
}
