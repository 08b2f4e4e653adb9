// The wall between the game and the operating system. The build force-includes
// this header into every game translation unit (src/ outside src/platform/),
// so that a direct file, process, thread, environment, clock or date call there
// fails to compile, and the error names the door to use instead: the game
// reaches files, time, sound and windows only through the headers in
// src/platform/. std::thread, the standard mutexes and condition variables
// stay allowed; so do snprintf, memcpy and the rest of the in-memory C library,
// the chrono durations and the seeded generators of <random>.
//
// Two mechanisms, chosen per name:
// - Most names are replaced by FORBIDDEN_SYMBOL_<name>__<what to do instead>
//   (FORBIDDEN_SYMBOL_fopen__use_platform_Files_h), so the compiler's "not
//   declared" error carries the door. The replacement is textual, so every
//   standard header that spells such a name is included here first; a header
//   included later must not spell any of them (a test preprocesses the
//   standard headers after this one and looks for the replaced names).
// - Names the C++ library or game code also use for members, algorithms and
//   variables (read, write, open, close, remove, setbuf, time, clock:
//   istream::read, std::remove, list::remove, a field named time...) are not
//   replaced; the C functions are redeclared unavailable instead, with the door
//   in the message, which refuses exactly those functions and leaves the other
//   uses alone.
//
// The allow-list: a game source may keep std::chrono::steady_clock and
// std::this_thread::sleep_for when the build defines TVN_WALL_ALLOWS_<name>
// for it (tvn_wall_allow in CMakeLists.txt, which names each source and why).
// No other name can be lifted.
#pragma once

// The C and POSIX declarations of the names below, and the standard headers
// whose inline code spells them (the thread support calls pthread_* and
// nanosleep, the shared mutex pthread_rwlock_*, the timed waits of the
// mutexes, condition variables, semaphores and futures name the clocks and
// sleep_for, <random> defines random_device).
#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <future>
#include <mutex>
#include <random>
#include <semaphore>
#include <shared_mutex>
#include <thread>

#define TVN_FORBIDDEN(name, use) __attribute__((unavailable("FORBIDDEN_SYMBOL_" #name ": " use)))

extern "C" {
ssize_t read(int, void*, size_t) TVN_FORBIDDEN(read, "use plat::ReadGameFile instead");
ssize_t write(int, const void*, size_t) TVN_FORBIDDEN(write, "use plat::WriteGameFileAtomic instead");
int open(const char*, int, ...) TVN_FORBIDDEN(open, "use plat::ReadGameFile or plat::OpenGameStream instead");
int close(int) TVN_FORBIDDEN(close, "use plat::ReadGameFile or plat::OpenGameStream instead");
int remove(const char*) noexcept TVN_FORBIDDEN(remove, "the game folder is the platform layer's (platform/Files.h)");
void setbuf(FILE*, char*) noexcept TVN_FORBIDDEN(setbuf, "use platform/Files.h instead: game code has no C streams");

// The clock and the calendar: under `tvn play` the clock is virtual and the
// dates that saves record follow it, so reading the system's bypasses both.
time_t time(time_t*) noexcept TVN_FORBIDDEN(time, "use plat::TimeMs, or plat::LocalTime for the date, instead");
clock_t clock() noexcept TVN_FORBIDDEN(clock, "use plat::TimeMs instead");
int timespec_get(struct timespec*, int) noexcept TVN_FORBIDDEN(timespec_get, "use plat::TimeMs instead");
struct tm* localtime(const time_t*) noexcept TVN_FORBIDDEN(localtime, "use plat::LocalTime instead");
struct tm* localtime_r(const time_t*, struct tm*) noexcept TVN_FORBIDDEN(localtime_r, "use plat::LocalTime instead");
struct tm* gmtime(const time_t*) noexcept TVN_FORBIDDEN(gmtime, "use plat::LocalTime instead");
struct tm* gmtime_r(const time_t*, struct tm*) noexcept TVN_FORBIDDEN(gmtime_r, "use plat::LocalTime instead");
time_t mktime(struct tm*) noexcept TVN_FORBIDDEN(mktime, "use plat::LocalTime instead");
time_t timegm(struct tm*) noexcept TVN_FORBIDDEN(timegm, "use plat::LocalTime instead");
char* ctime(const time_t*) noexcept TVN_FORBIDDEN(ctime, "use plat::LocalTime instead");
char* ctime_r(const time_t*, char*) noexcept TVN_FORBIDDEN(ctime_r, "use plat::LocalTime instead");
}

#undef TVN_FORBIDDEN

// The doors, one per family of replaced names.
#define TVN_REFUSED(name, door) FORBIDDEN_SYMBOL_##name##__##door
#define TVN_USE_FILES(name) TVN_REFUSED(name, use_platform_Files_h)
#define TVN_USE_MESSAGE_BOX(name) TVN_REFUSED(name, use_plat_MessageBox)
#define TVN_USE_POST_QUIT(name) TVN_REFUSED(name, use_plat_PostQuit)
#define TVN_NO_PROGRAMS(name) TVN_REFUSED(name, the_game_starts_no_other_program)
#define TVN_NO_LIBRARIES(name) TVN_REFUSED(name, the_game_loads_no_libraries)
#define TVN_NO_SIGNALS(name) TVN_REFUSED(name, signals_are_the_platform_layers)
#define TVN_USE_STD_THREAD(name) TVN_REFUSED(name, use_std_thread_and_the_standard_mutexes)
#define TVN_USE_SETTINGS(name) TVN_REFUSED(name, use_plat_IniGetInt_or_plat_GameRoot)
#define TVN_USE_SLEEP_MS(name) TVN_REFUSED(name, use_plat_SleepMs)
#define TVN_USE_TIME_MS(name) TVN_REFUSED(name, use_plat_TimeMs)
#define TVN_USE_LOCAL_TIME(name) TVN_REFUSED(name, use_plat_TimeMs_or_plat_LocalTime)
#define TVN_USE_FIXED_SEED(name) TVN_REFUSED(name, seed_a_generator_with_a_fixed_value)

// C streams, descriptors, folders and file metadata.
#define fopen TVN_USE_FILES(fopen)
#define freopen TVN_USE_FILES(freopen)
#define fdopen TVN_USE_FILES(fdopen)
#define fclose TVN_USE_FILES(fclose)
#define fread TVN_USE_FILES(fread)
#define fwrite TVN_USE_FILES(fwrite)
#define fseek TVN_USE_FILES(fseek)
#define fseeko TVN_USE_FILES(fseeko)
#define ftell TVN_USE_FILES(ftell)
#define ftello TVN_USE_FILES(ftello)
#define fgetpos TVN_USE_FILES(fgetpos)
#define fsetpos TVN_USE_FILES(fsetpos)
#define rewind TVN_USE_FILES(rewind)
#define fflush TVN_USE_FILES(fflush)
#define fgetc TVN_USE_FILES(fgetc)
#define fgets TVN_USE_FILES(fgets)
#define fputc TVN_USE_FILES(fputc)
#define fputs TVN_USE_FILES(fputs)
#define getc TVN_USE_FILES(getc)
#define putc TVN_USE_FILES(putc)
#define ungetc TVN_USE_FILES(ungetc)
#define fprintf TVN_USE_FILES(fprintf)
#define vfprintf TVN_USE_FILES(vfprintf)
#define fscanf TVN_USE_FILES(fscanf)
#define vfscanf TVN_USE_FILES(vfscanf)
#define feof TVN_USE_FILES(feof)
#define ferror TVN_USE_FILES(ferror)
#define clearerr TVN_USE_FILES(clearerr)
#define fileno TVN_USE_FILES(fileno)
#define setvbuf TVN_USE_FILES(setvbuf)
#define tmpfile TVN_USE_FILES(tmpfile)
#define tmpnam TVN_USE_FILES(tmpnam)
#define rename TVN_USE_FILES(rename)
#define openat TVN_USE_FILES(openat)
#define creat TVN_USE_FILES(creat)
#define pread TVN_USE_FILES(pread)
#define pwrite TVN_USE_FILES(pwrite)
#define lseek TVN_USE_FILES(lseek)
#define stat TVN_USE_FILES(stat)
#define fstat TVN_USE_FILES(fstat)
#define lstat TVN_USE_FILES(lstat)
#define access TVN_USE_FILES(access)
#define unlink TVN_USE_FILES(unlink)
#define unlinkat TVN_USE_FILES(unlinkat)
#define rmdir TVN_USE_FILES(rmdir)
#define mkdir TVN_USE_FILES(mkdir)
#define chdir TVN_USE_FILES(chdir)
#define getcwd TVN_USE_FILES(getcwd)
#define opendir TVN_USE_FILES(opendir)
#define readdir TVN_USE_FILES(readdir)
#define closedir TVN_USE_FILES(closedir)
#define fsync TVN_USE_FILES(fsync)
#define fdatasync TVN_USE_FILES(fdatasync)
#define ftruncate TVN_USE_FILES(ftruncate)
#define truncate TVN_USE_FILES(truncate)
#define chmod TVN_USE_FILES(chmod)
#define dup TVN_USE_FILES(dup)
#define dup2 TVN_USE_FILES(dup2)
#define pipe TVN_USE_FILES(pipe)
#define symlink TVN_USE_FILES(symlink)
#define readlink TVN_USE_FILES(readlink)
#define link TVN_USE_FILES(link)
#define flock TVN_USE_FILES(flock)
#define mmap TVN_USE_FILES(mmap)
#define munmap TVN_USE_FILES(munmap)
#define ioctl TVN_USE_FILES(ioctl)
#define fcntl TVN_USE_FILES(fcntl)

// Console input and output: the player sees no console.
#define perror TVN_USE_MESSAGE_BOX(perror)
#define printf TVN_USE_MESSAGE_BOX(printf)
#define vprintf TVN_USE_MESSAGE_BOX(vprintf)
#define puts TVN_USE_MESSAGE_BOX(puts)
#define putchar TVN_USE_MESSAGE_BOX(putchar)
#define getchar TVN_USE_MESSAGE_BOX(getchar)
#define scanf TVN_USE_MESSAGE_BOX(scanf)

// Ending the process.
#define exit TVN_USE_POST_QUIT(exit)
#define _exit TVN_USE_POST_QUIT(_exit)
#define _Exit TVN_USE_POST_QUIT(_Exit)
#define quick_exit TVN_USE_POST_QUIT(quick_exit)
#define atexit TVN_USE_POST_QUIT(atexit)
#define at_quick_exit TVN_USE_POST_QUIT(at_quick_exit)

// Other programs and libraries.
#define fork TVN_NO_PROGRAMS(fork)
#define vfork TVN_NO_PROGRAMS(vfork)
#define execl TVN_NO_PROGRAMS(execl)
#define execle TVN_NO_PROGRAMS(execle)
#define execlp TVN_NO_PROGRAMS(execlp)
#define execv TVN_NO_PROGRAMS(execv)
#define execve TVN_NO_PROGRAMS(execve)
#define execvp TVN_NO_PROGRAMS(execvp)
#define execvpe TVN_NO_PROGRAMS(execvpe)
#define fexecve TVN_NO_PROGRAMS(fexecve)
#define system TVN_NO_PROGRAMS(system)
#define posix_spawn TVN_NO_PROGRAMS(posix_spawn)
#define posix_spawnp TVN_NO_PROGRAMS(posix_spawnp)
#define waitpid TVN_NO_PROGRAMS(waitpid)
#define popen TVN_NO_PROGRAMS(popen)
#define pclose TVN_NO_PROGRAMS(pclose)
#define dlopen TVN_NO_LIBRARIES(dlopen)
#define dlsym TVN_NO_LIBRARIES(dlsym)
#define dlclose TVN_NO_LIBRARIES(dlclose)

// Signals.
#define kill TVN_NO_SIGNALS(kill)
#define raise TVN_NO_SIGNALS(raise)
#define signal TVN_NO_SIGNALS(signal)
#define sigaction TVN_NO_SIGNALS(sigaction)
#define pthread_kill TVN_NO_SIGNALS(pthread_kill)
#define pthread_sigmask TVN_NO_SIGNALS(pthread_sigmask)

// Threads below std::thread and the standard mutexes.
#define pthread_create TVN_USE_STD_THREAD(pthread_create)
#define pthread_join TVN_USE_STD_THREAD(pthread_join)
#define pthread_detach TVN_USE_STD_THREAD(pthread_detach)
#define pthread_exit TVN_USE_STD_THREAD(pthread_exit)
#define pthread_cancel TVN_USE_STD_THREAD(pthread_cancel)
#define pthread_self TVN_USE_STD_THREAD(pthread_self)
#define pthread_mutex_init TVN_USE_STD_THREAD(pthread_mutex_init)
#define pthread_mutex_destroy TVN_USE_STD_THREAD(pthread_mutex_destroy)
#define pthread_mutex_lock TVN_USE_STD_THREAD(pthread_mutex_lock)
#define pthread_mutex_trylock TVN_USE_STD_THREAD(pthread_mutex_trylock)
#define pthread_mutex_unlock TVN_USE_STD_THREAD(pthread_mutex_unlock)
#define pthread_mutex_timedlock TVN_USE_STD_THREAD(pthread_mutex_timedlock)
#define pthread_cond_init TVN_USE_STD_THREAD(pthread_cond_init)
#define pthread_cond_destroy TVN_USE_STD_THREAD(pthread_cond_destroy)
#define pthread_cond_wait TVN_USE_STD_THREAD(pthread_cond_wait)
#define pthread_cond_timedwait TVN_USE_STD_THREAD(pthread_cond_timedwait)
#define pthread_cond_signal TVN_USE_STD_THREAD(pthread_cond_signal)
#define pthread_cond_broadcast TVN_USE_STD_THREAD(pthread_cond_broadcast)
#define pthread_once TVN_USE_STD_THREAD(pthread_once)
#define pthread_key_create TVN_USE_STD_THREAD(pthread_key_create)
#define pthread_key_delete TVN_USE_STD_THREAD(pthread_key_delete)
#define pthread_getspecific TVN_USE_STD_THREAD(pthread_getspecific)
#define pthread_setspecific TVN_USE_STD_THREAD(pthread_setspecific)
#define pthread_attr_init TVN_USE_STD_THREAD(pthread_attr_init)
#define pthread_attr_destroy TVN_USE_STD_THREAD(pthread_attr_destroy)
#define pthread_setname_np TVN_USE_STD_THREAD(pthread_setname_np)
#define pthread_rwlock_rdlock TVN_USE_STD_THREAD(pthread_rwlock_rdlock)
#define pthread_rwlock_wrlock TVN_USE_STD_THREAD(pthread_rwlock_wrlock)
#define pthread_rwlock_unlock TVN_USE_STD_THREAD(pthread_rwlock_unlock)
#define sched_yield TVN_USE_STD_THREAD(sched_yield)

// The environment.
#define getenv TVN_USE_SETTINGS(getenv)
#define secure_getenv TVN_USE_SETTINGS(secure_getenv)
#define setenv TVN_USE_SETTINGS(setenv)
#define unsetenv TVN_USE_SETTINGS(unsetenv)
#define putenv TVN_USE_SETTINGS(putenv)
#define clearenv TVN_USE_SETTINGS(clearenv)

// Sleeping and the system clocks (see the calendar functions above).
#define sleep TVN_USE_SLEEP_MS(sleep)
#define usleep TVN_USE_SLEEP_MS(usleep)
#define nanosleep TVN_USE_SLEEP_MS(nanosleep)
#define clock_nanosleep TVN_USE_SLEEP_MS(clock_nanosleep)
#define sleep_until TVN_USE_SLEEP_MS(sleep_until)
#ifndef TVN_WALL_ALLOWS_sleep_for
#define sleep_for TVN_USE_SLEEP_MS(sleep_for)
#endif
#define clock_gettime TVN_USE_TIME_MS(clock_gettime)
#define gettimeofday TVN_USE_TIME_MS(gettimeofday)
#define high_resolution_clock TVN_USE_TIME_MS(high_resolution_clock)
#ifndef TVN_WALL_ALLOWS_steady_clock
#define steady_clock TVN_USE_TIME_MS(steady_clock)
#endif
#define system_clock TVN_USE_LOCAL_TIME(system_clock)

// Randomness that differs from run to run: the game's is seeded, so that a
// replay draws the same.
#define random_device TVN_USE_FIXED_SEED(random_device)
