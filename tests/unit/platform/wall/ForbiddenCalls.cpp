// Compiled by the wall check with a game target's own flags. Every function
// below must fail to compile, and with the name its comment expects followed
// by the door to use instead; an error of any other kind fails the check too.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <thread>

namespace probe {

char buffer[16];

void Fopen() { (void)fopen("a", "rb"); }                                            // expect fopen
void StdFopen() { (void)std::fopen("a", "rb"); }                                    // expect fopen
void Fclose(std::FILE* f) { (void)std::fclose(f); }                                 // expect fclose
void Fread(std::FILE* f) { (void)fread(buffer, 1, 1, f); }                          // expect fread
void Fwrite(std::FILE* f) { (void)std::fwrite(buffer, 1, 1, f); }                   // expect fwrite
void Fseek(std::FILE* f) { (void)fseek(f, 0, SEEK_SET); }                           // expect fseek
void Ftell(std::FILE* f) { (void)ftell(f); }                                        // expect ftell
void Fprintf() { std::fprintf(stderr, "x"); }                                       // expect fprintf
void Printf() { std::printf("x"); }                                                 // expect printf
void Remove() { (void)remove("a"); }                                                // expect remove
void StdRemove() { (void)std::remove("a"); }                                        // expect remove
void Rename() { (void)std::rename("a", "b"); }                                      // expect rename
void Tmpfile() { (void)std::tmpfile(); }                                            // expect tmpfile
void Open() { (void)open("a", 0); }                                                 // expect open
void Close() { (void)close(3); }                                                    // expect close
void Read() { (void)read(0, buffer, 1); }                                           // expect read
void Write() { (void)::write(1, buffer, 1); }                                       // expect write
void Stat() { (void)stat("a", nullptr); }                                           // expect stat
void Unlink() { (void)unlink("a"); }                                                // expect unlink
void Mkdir() { (void)mkdir("a", 0755); }                                            // expect mkdir
void Opendir() { (void)opendir("."); }                                              // expect opendir
void Fork() { (void)fork(); }                                                       // expect fork
void Execv(char** argv) { (void)execv("/bin/true", argv); }                         // expect execv
void Execvp(char** argv) { (void)execvp("true", argv); }                            // expect execvp
void System() { (void)std::system("true"); }                                        // expect system
void Popen() { (void)popen("true", "r"); }                                          // expect popen
void Exit() { std::exit(1); }                                                       // expect exit
void PthreadCreate() { (void)pthread_create(nullptr, nullptr, nullptr, nullptr); }  // expect pthread_create
void PthreadMutexLock() { (void)pthread_mutex_lock(nullptr); }                      // expect pthread_mutex_lock
void Getenv() { (void)std::getenv("HOME"); }                                        // expect getenv
void Setenv() { (void)setenv("A", "b", 1); }                                        // expect setenv
void Sleep() { (void)sleep(1); }                                                    // expect sleep
void Usleep() { (void)usleep(1); }                                                  // expect usleep
void SleepFor() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }      // expect sleep_for
void SleepUntil(std::chrono::seconds s) { std::this_thread::sleep_until(s); }       // expect sleep_until
void Time() { (void)time(nullptr); }                                                // expect time
void StdTime() { (void)std::time(nullptr); }                                        // expect time
void Clock() { (void)std::clock(); }                                                // expect clock
void TimespecGet(std::timespec* t) { (void)std::timespec_get(t, TIME_UTC); }        // expect timespec_get
void ClockGettime(timespec* t) { (void)clock_gettime(CLOCK_MONOTONIC, t); }         // expect clock_gettime
void Localtime(const std::time_t* t) { (void)std::localtime(t); }                   // expect localtime
void LocaltimeR(const std::time_t* t, std::tm* tm) { (void)localtime_r(t, tm); }    // expect localtime_r
void Gmtime(const std::time_t* t) { (void)std::gmtime(t); }                         // expect gmtime
void Mktime(std::tm* tm) { (void)std::mktime(tm); }                                 // expect mktime
void SystemClock() { (void)std::chrono::system_clock::now(); }                      // expect system_clock
void SteadyClock() { (void)std::chrono::steady_clock::now(); }                      // expect steady_clock
void HighResolutionClock() { (void)std::chrono::high_resolution_clock::now(); }     // expect high_resolution_clock
using RandomDevice = std::random_device;                                            // expect random_device

}  // namespace probe
