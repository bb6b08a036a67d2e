// Linked into every program of a sanitizer build: the runtime's own defaults,
// which ASAN_OPTIONS given at run time still override.
//
// intercept_tls_get_addr=0: GCC 12's runtime watches each new dynamic
// thread-local block (a loaded module's, such as the GL driver's) and guesses
// its bounds for the leak check. This C library takes those blocks from
// malloc, but a block that starts 16 bytes past a page boundary is taken for
// an older C library's block with a header in front: the "header" it reads is
// the allocator's own bookkeeping, so the block gets bounds far outside any
// mapping, and at exit the leak check's scan of them crashes its tracer
// ("Tracer caught signal 11"). Where a block lands depends only on what was
// allocated before it (the environment, the paths, the run), so one program
// crashed every time under CTest and never by hand. The blocks need no
// watching here: they are heap blocks the thread's table of them points to,
// and that table is reached from the thread's static storage, which the leak
// check scans, so what they hold stays reachable and a leak stays a leak.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
