// Linked into every test program and into gfxdemo, in sanitizer builds only.
//
// The GL driver is loaded when a context is made and unloaded again when the
// last one goes. Its compiler keeps blocks from calloc in the driver's own
// globals; once the driver is unloaded those globals are gone, so the leak
// checker at exit finds the blocks unreferenced and cannot even name the code
// that made them (its frames point into an unmapped module). Each device made
// and dropped loads the driver afresh and loses another set.
//
// A dlclose that unloads nothing keeps every module mapped until exit: the
// driver's globals stay roots of the scan, its blocks stay reachable, and a
// leak the checker still finds has a stack it can name. Loading again returns
// the same handle, so the driver is set up once per process as in the game.
// Leak checking stays on for everything, our own code included.

extern "C" int dlclose(void* /*handle*/) {
    return 0;
}
