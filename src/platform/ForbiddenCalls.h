// The wall between the game and the operating system. The build force-includes
// this header into every game translation unit (src/ outside src/platform/),
// so that a direct file, process, thread or environment call there fails to
// compile with a name that says why: the game reaches files, time, sound and
// windows only through the headers in src/platform/. std::thread and the
// standard mutexes stay allowed; so do snprintf, memcpy and the rest of the
// in-memory C library.
//
// Two mechanisms, chosen per name:
// - Most names are replaced by FORBIDDEN_SYMBOL_<name>. The replacement is
//   textual, so every standard header that spells such a name is included
//   here first; a header included later must not spell any of them (a test
//   preprocesses the standard headers after this one and looks for the
//   replaced names).
// - Names the C++ library also uses for members and algorithms (read, write,
//   open, close, remove, setbuf: istream::read, std::remove, list::remove...)
//   are not replaced; the C functions are redeclared unavailable instead, which
//   refuses exactly those functions and leaves the C++ ones alone.
#pragma once

// The C and POSIX declarations of the names below, and the standard headers
// whose inline code spells them (the thread support calls pthread_* and
// nanosleep, the shared mutex pthread_rwlock_*).
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <shared_mutex>
#include <thread>

#define TVN_FORBIDDEN(name, use) __attribute__((unavailable("FORBIDDEN_SYMBOL_" #name ": game code " use)))

extern "C" {
ssize_t read(int, void*, size_t) TVN_FORBIDDEN(read, "reads files through plat::ReadFile");
ssize_t write(int, const void*, size_t) TVN_FORBIDDEN(write, "writes files through plat::WriteGameFileAtomic");
int open(const char*, int, ...) TVN_FORBIDDEN(open, "opens files through plat::ReadFile");
int close(int) TVN_FORBIDDEN(close, "closes files through plat::ReadFile");
int remove(const char*) noexcept TVN_FORBIDDEN(remove, "leaves the game folder to the platform layer");
void setbuf(FILE*, char*) noexcept TVN_FORBIDDEN(setbuf, "has no C streams");
}

#undef TVN_FORBIDDEN

// C streams and console output.
#define fopen FORBIDDEN_SYMBOL_fopen
#define freopen FORBIDDEN_SYMBOL_freopen
#define fdopen FORBIDDEN_SYMBOL_fdopen
#define fclose FORBIDDEN_SYMBOL_fclose
#define fread FORBIDDEN_SYMBOL_fread
#define fwrite FORBIDDEN_SYMBOL_fwrite
#define fseek FORBIDDEN_SYMBOL_fseek
#define fseeko FORBIDDEN_SYMBOL_fseeko
#define ftell FORBIDDEN_SYMBOL_ftell
#define ftello FORBIDDEN_SYMBOL_ftello
#define fgetpos FORBIDDEN_SYMBOL_fgetpos
#define fsetpos FORBIDDEN_SYMBOL_fsetpos
#define rewind FORBIDDEN_SYMBOL_rewind
#define fflush FORBIDDEN_SYMBOL_fflush
#define fgetc FORBIDDEN_SYMBOL_fgetc
#define fgets FORBIDDEN_SYMBOL_fgets
#define fputc FORBIDDEN_SYMBOL_fputc
#define fputs FORBIDDEN_SYMBOL_fputs
#define getc FORBIDDEN_SYMBOL_getc
#define putc FORBIDDEN_SYMBOL_putc
#define ungetc FORBIDDEN_SYMBOL_ungetc
#define fprintf FORBIDDEN_SYMBOL_fprintf
#define vfprintf FORBIDDEN_SYMBOL_vfprintf
#define fscanf FORBIDDEN_SYMBOL_fscanf
#define vfscanf FORBIDDEN_SYMBOL_vfscanf
#define feof FORBIDDEN_SYMBOL_feof
#define ferror FORBIDDEN_SYMBOL_ferror
#define clearerr FORBIDDEN_SYMBOL_clearerr
#define fileno FORBIDDEN_SYMBOL_fileno
#define setvbuf FORBIDDEN_SYMBOL_setvbuf
#define tmpfile FORBIDDEN_SYMBOL_tmpfile
#define tmpnam FORBIDDEN_SYMBOL_tmpnam
#define rename FORBIDDEN_SYMBOL_rename
#define popen FORBIDDEN_SYMBOL_popen
#define pclose FORBIDDEN_SYMBOL_pclose
#define perror FORBIDDEN_SYMBOL_perror
#define printf FORBIDDEN_SYMBOL_printf
#define vprintf FORBIDDEN_SYMBOL_vprintf
#define puts FORBIDDEN_SYMBOL_puts
#define putchar FORBIDDEN_SYMBOL_putchar
#define getchar FORBIDDEN_SYMBOL_getchar
#define scanf FORBIDDEN_SYMBOL_scanf

// Descriptors, folders and file metadata.
#define openat FORBIDDEN_SYMBOL_openat
#define creat FORBIDDEN_SYMBOL_creat
#define pread FORBIDDEN_SYMBOL_pread
#define pwrite FORBIDDEN_SYMBOL_pwrite
#define lseek FORBIDDEN_SYMBOL_lseek
#define stat FORBIDDEN_SYMBOL_stat
#define fstat FORBIDDEN_SYMBOL_fstat
#define lstat FORBIDDEN_SYMBOL_lstat
#define access FORBIDDEN_SYMBOL_access
#define unlink FORBIDDEN_SYMBOL_unlink
#define unlinkat FORBIDDEN_SYMBOL_unlinkat
#define rmdir FORBIDDEN_SYMBOL_rmdir
#define mkdir FORBIDDEN_SYMBOL_mkdir
#define chdir FORBIDDEN_SYMBOL_chdir
#define getcwd FORBIDDEN_SYMBOL_getcwd
#define opendir FORBIDDEN_SYMBOL_opendir
#define readdir FORBIDDEN_SYMBOL_readdir
#define closedir FORBIDDEN_SYMBOL_closedir
#define fsync FORBIDDEN_SYMBOL_fsync
#define fdatasync FORBIDDEN_SYMBOL_fdatasync
#define ftruncate FORBIDDEN_SYMBOL_ftruncate
#define truncate FORBIDDEN_SYMBOL_truncate
#define chmod FORBIDDEN_SYMBOL_chmod
#define dup FORBIDDEN_SYMBOL_dup
#define dup2 FORBIDDEN_SYMBOL_dup2
#define pipe FORBIDDEN_SYMBOL_pipe
#define symlink FORBIDDEN_SYMBOL_symlink
#define readlink FORBIDDEN_SYMBOL_readlink
#define link FORBIDDEN_SYMBOL_link
#define flock FORBIDDEN_SYMBOL_flock
#define mmap FORBIDDEN_SYMBOL_mmap
#define munmap FORBIDDEN_SYMBOL_munmap
#define ioctl FORBIDDEN_SYMBOL_ioctl
#define fcntl FORBIDDEN_SYMBOL_fcntl

// Processes, signals and libraries.
#define fork FORBIDDEN_SYMBOL_fork
#define vfork FORBIDDEN_SYMBOL_vfork
#define execl FORBIDDEN_SYMBOL_execl
#define execle FORBIDDEN_SYMBOL_execle
#define execlp FORBIDDEN_SYMBOL_execlp
#define execv FORBIDDEN_SYMBOL_execv
#define execve FORBIDDEN_SYMBOL_execve
#define execvp FORBIDDEN_SYMBOL_execvp
#define execvpe FORBIDDEN_SYMBOL_execvpe
#define fexecve FORBIDDEN_SYMBOL_fexecve
#define system FORBIDDEN_SYMBOL_system
#define posix_spawn FORBIDDEN_SYMBOL_posix_spawn
#define posix_spawnp FORBIDDEN_SYMBOL_posix_spawnp
#define waitpid FORBIDDEN_SYMBOL_waitpid
#define kill FORBIDDEN_SYMBOL_kill
#define raise FORBIDDEN_SYMBOL_raise
#define signal FORBIDDEN_SYMBOL_signal
#define sigaction FORBIDDEN_SYMBOL_sigaction
#define exit FORBIDDEN_SYMBOL_exit
#define _exit FORBIDDEN_SYMBOL__exit
#define _Exit FORBIDDEN_SYMBOL__Exit
#define quick_exit FORBIDDEN_SYMBOL_quick_exit
#define atexit FORBIDDEN_SYMBOL_atexit
#define at_quick_exit FORBIDDEN_SYMBOL_at_quick_exit
#define dlopen FORBIDDEN_SYMBOL_dlopen
#define dlsym FORBIDDEN_SYMBOL_dlsym
#define dlclose FORBIDDEN_SYMBOL_dlclose

// Threads below std::thread and the standard mutexes.
#define pthread_create FORBIDDEN_SYMBOL_pthread_create
#define pthread_join FORBIDDEN_SYMBOL_pthread_join
#define pthread_detach FORBIDDEN_SYMBOL_pthread_detach
#define pthread_exit FORBIDDEN_SYMBOL_pthread_exit
#define pthread_cancel FORBIDDEN_SYMBOL_pthread_cancel
#define pthread_kill FORBIDDEN_SYMBOL_pthread_kill
#define pthread_self FORBIDDEN_SYMBOL_pthread_self
#define pthread_mutex_init FORBIDDEN_SYMBOL_pthread_mutex_init
#define pthread_mutex_destroy FORBIDDEN_SYMBOL_pthread_mutex_destroy
#define pthread_mutex_lock FORBIDDEN_SYMBOL_pthread_mutex_lock
#define pthread_mutex_trylock FORBIDDEN_SYMBOL_pthread_mutex_trylock
#define pthread_mutex_unlock FORBIDDEN_SYMBOL_pthread_mutex_unlock
#define pthread_mutex_timedlock FORBIDDEN_SYMBOL_pthread_mutex_timedlock
#define pthread_cond_init FORBIDDEN_SYMBOL_pthread_cond_init
#define pthread_cond_destroy FORBIDDEN_SYMBOL_pthread_cond_destroy
#define pthread_cond_wait FORBIDDEN_SYMBOL_pthread_cond_wait
#define pthread_cond_timedwait FORBIDDEN_SYMBOL_pthread_cond_timedwait
#define pthread_cond_signal FORBIDDEN_SYMBOL_pthread_cond_signal
#define pthread_cond_broadcast FORBIDDEN_SYMBOL_pthread_cond_broadcast
#define pthread_once FORBIDDEN_SYMBOL_pthread_once
#define pthread_key_create FORBIDDEN_SYMBOL_pthread_key_create
#define pthread_key_delete FORBIDDEN_SYMBOL_pthread_key_delete
#define pthread_getspecific FORBIDDEN_SYMBOL_pthread_getspecific
#define pthread_setspecific FORBIDDEN_SYMBOL_pthread_setspecific
#define pthread_attr_init FORBIDDEN_SYMBOL_pthread_attr_init
#define pthread_attr_destroy FORBIDDEN_SYMBOL_pthread_attr_destroy
#define pthread_setname_np FORBIDDEN_SYMBOL_pthread_setname_np
#define pthread_sigmask FORBIDDEN_SYMBOL_pthread_sigmask
#define pthread_rwlock_rdlock FORBIDDEN_SYMBOL_pthread_rwlock_rdlock
#define pthread_rwlock_wrlock FORBIDDEN_SYMBOL_pthread_rwlock_wrlock
#define pthread_rwlock_unlock FORBIDDEN_SYMBOL_pthread_rwlock_unlock
#define sched_yield FORBIDDEN_SYMBOL_sched_yield

// The environment, sleeping and the system clocks (plat::TimeMs, plat::SleepMs).
#define getenv FORBIDDEN_SYMBOL_getenv
#define secure_getenv FORBIDDEN_SYMBOL_secure_getenv
#define setenv FORBIDDEN_SYMBOL_setenv
#define unsetenv FORBIDDEN_SYMBOL_unsetenv
#define putenv FORBIDDEN_SYMBOL_putenv
#define clearenv FORBIDDEN_SYMBOL_clearenv
#define sleep FORBIDDEN_SYMBOL_sleep
#define usleep FORBIDDEN_SYMBOL_usleep
#define nanosleep FORBIDDEN_SYMBOL_nanosleep
#define clock_nanosleep FORBIDDEN_SYMBOL_clock_nanosleep
#define clock_gettime FORBIDDEN_SYMBOL_clock_gettime
#define gettimeofday FORBIDDEN_SYMBOL_gettimeofday
