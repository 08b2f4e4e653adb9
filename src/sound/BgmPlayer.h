// Music: one looping streaming buffer of two halves of 3 seconds each, refilled
// by the music thread, which also restarts or ends a track and carries out
// fade-outs. The main thread controls it through a command block guarded by
// one mutex, taken with a bounded wait.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/Audio.h"
#include "platform/Types.h"
#include "sound/OggDecoder.h"

class BgmStream {
 public:
  BgmStream() = default;
  ~BgmStream() { Close(); }
  BgmStream(const BgmStream&) = delete;
  BgmStream& operator=(const BgmStream&) = delete;

  int Open(std::string_view gamePath);
  int OpenHost(const std::string& hostPath);
  void Close();
  int Play();
  int Rewind();
  int Stop();
  u32 GetStatus();
  // 0 nothing to report, 1 the stream has ended, 2 no buffer.
  int Poll();
  // 0 filled or nothing done, 1 the stream ended or failed while filling.
  int FillHalf(int half);
  // While it plays, how long until Poll has something to do: the write
  // cursor entering the half to refill, or the play cursor reaching the end
  // of the track. 0 when it cannot tell.
  u32 MsUntilDue();
  int SetVolume(i32 hundredthsDb) { return buffer.Exists() ? buffer.SetVolume(hundredthsDb) : 0; }

  OggDecoder decoder;
  plat::AudioBuffer buffer;
  u32 bufferSize = 0;
  i32 lastHalf = -1;
  // The end of the track lies in the buffer: the byte offset where the PCM
  // ends, or -1 while the whole buffer holds music. A non-looping track is
  // over once the play cursor reaches it.
  i64 endOffset = -1;
  bool endArmed = false;  // the play cursor has been in the end's half before the end
  bool failed = false;  // a decode error ended the stream
  bool looping = false;

 private:
  int Prime();
  int FillRange(u8* out, u32 bytes, u32* filled);
};

enum class BgmCommand : i32 { Playing = 0, Idle = 1, FadingOut = 2, Quit = 3 };

struct BgmCommandBlock {
  BgmStream* stream = nullptr;
  i32 command = 0;
  i32 loop = 0;
  u32 fadeStart = 0;
  u32 fadeEnd = 0;
  float fadeStartVolume = 0.0f;
};

class BgmPlayer {
 public:
  BgmPlayer() = default;
  ~BgmPlayer();
  BgmPlayer(const BgmPlayer&) = delete;
  BgmPlayer& operator=(const BgmPlayer&) = delete;

  int StartThread();
  void StopThread();
  // 1 with the mutex held (release it with ReleaseMutex), 0 when the player
  // is inactive or the mutex was not taken within the bounded wait.
  int LockMutex();
  void ReleaseMutex();
  int WaitThreadAlive(i32 expected);
  int Open(std::string_view gamePath, i32 loop);
  int Start();
  int SetVolume(i32 hundredthsDb);

  // Under the lock: begin a fade-out from the given linear level.
  void BeginFade(float startVolume, u32 durationMs);
  // Under the lock: stop at once; 1 when stopped.
  int StopLocked();

  i32 active = 0;
  BgmStream bgmStream;
  BgmCommandBlock block;

  // One attempt of the bounded wait (tests shorten it).
  u32 lockAttemptMs = 5000;

  // One step of the thread, with the mutex held. Public for tests.
  void Step();

 private:
  void ThreadProc();
  u32 SleepAfterStep();
  bool TryLockFor(u32 ms);

  std::unique_ptr<std::mutex> mutex_;
  std::thread thread_;
  std::atomic<i32> alive_{0};
  std::atomic<bool> quit_{false};
  bool sleepsLong_ = false;  // under the mutex: the thread's next sleep is longer than a step's
};
