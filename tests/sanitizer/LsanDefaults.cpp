// Leaks inside libraries that are not ours to mend, built into the sanitizer
// builds so that every program knows them (test discovery at build time, the
// tools a test starts, the fuzz targets) without any environment.
//
// fontconfig keeps parts of its configuration (read through expat at its first
// use) for the life of the process. GTK's D-Bus connection (settings and
// accessibility lookups at start-up) keeps a message buffer that libdbus
// never frees before exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
