// Every program of the sanitizer build starts with these options, however it is started; an
// ASAN_OPTIONS of the caller adds to them and may override them.
//
// intercept_tls_get_addr=0: with it on, the leak checker of this compiler notes down the
// thread-local block of each library loaded at run time, guessing its bounds from what lies in
// front of it: a block that starts 16 bytes into a page is taken for one behind the header that
// C libraries before 2.25 put there. Today's C library takes those blocks from malloc, so what
// lies in front is the allocator's own chunk header, and the check scans a range made from a
// stack id and a size, and dies ("Tracer caught signal 11"). Which block lands there depends only
// on what was allocated before it, so one more package on the machine can bring it about in
// every run. Leaving the guess out loses nothing: the checker already counts every block the
// dynamic linker allocated, those included, as reachable, and scans it for pointers.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
