// Compiled by the wall check with a game target's own flags. Every function
// below must fail to compile, and with the name its comment expects; an error
// of any other kind fails the check too.
#include <cstdio>
#include <cstdlib>
#include <string>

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

}  // namespace probe
