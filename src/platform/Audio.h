// Sound output. Sounds live in buffers of 16-bit PCM (1 or 2 channels, any
// rate); a software mixer renders every playing buffer, resampled to the
// output format (44,100 Hz stereo), mono to both sides, with clipping. The
// backend pulls the mix: the real one from its audio thread, the headless one
// when asked (HeadlessAudio.h). Every buffer operation takes the mixer lock, so
// buffers may be used from any thread.
#pragma once
#include "platform/Types.h"

namespace plat {

inline constexpr u32 kAudioOutputRate = 44100;
inline constexpr u32 kAudioOutputChannels = 2;

// Volume range of a buffer in hundredths of a decibel; -10000 is silence.
inline constexpr i32 kAudioVolumeMin = -10000;
inline constexpr i32 kAudioVolumeMax = 0;

// Status bits of a buffer. No buffer of this output is ever lost; the bit
// exists so that callers can keep their restore paths.
inline constexpr u32 kAudioStatusPlaying = 1;
inline constexpr u32 kAudioStatusLost = 2;

// Opens the output device and starts pulling the mix. 0 when there is no
// device. Opening an open output succeeds and changes nothing.
int OpenAudioOutput();
// Stops pulling the mix; buffers stay as they are. Safe when not open.
void CloseAudioOutput();
bool AudioOutputIsOpen();

struct MixVoice;

// One buffer of PCM, owned by this handle; silent and stopped when created.
// Byte offsets and sizes are in bytes of the buffer's own format.
class AudioBuffer {
 public:
  AudioBuffer() = default;
  ~AudioBuffer();
  AudioBuffer(const AudioBuffer&) = delete;
  AudioBuffer& operator=(const AudioBuffer&) = delete;

  // 0 for zero bytes, a size that is not whole frames, channels outside 1..2
  // or a rate of 0. Releases what the handle held before.
  int Create(u16 channels, u32 rate, u32 bytes);
  void Release();
  bool Exists() const { return voice_ != nullptr; }
  u32 Size() const;
  u32 BlockAlign() const;  // bytes of one frame

  // Plays from the current position, once or round and round; a buffer that
  // has played to its end starts again from 0. Playing a playing buffer
  // changes only whether it loops.
  int Play(bool looping);
  // Stops and keeps the position.
  int Stop();
  // Moves the position (rounded down to a whole frame); 0 past the end.
  int SetPosition(u32 byteOffset);
  // Hundredths of a decibel, kAudioVolumeMin..kAudioVolumeMax; other values
  // are refused (0) and the volume stays. The gain is 10^(value / 2000).
  int SetVolume(i32 hundredthsDb);
  int GetVolume(i32* hundredthsDb) const;
  // kAudioStatus* bits; 0 without a buffer.
  int GetStatus(u32* status) const;
  // The play cursor is the byte offset of the next frame the mixer will read;
  // the write cursor is the first byte that may be written without racing the
  // mix. Here both are the same offset: everything before it has been mixed.
  int GetCursors(u32* playCursor, u32* writeCursor) const;

  // Locks bytes at offset for writing. The regions handed out are a staging
  // area holding the current contents; Unlock copies them into the buffer, so
  // the mixer may go on reading the buffer meanwhile. A range that runs past
  // the end wraps to the start in the second region (null and 0 otherwise).
  // 0 for an empty range, a range longer than the buffer, an offset outside it,
  // or a buffer already locked.
  int Lock(u32 offset, u32 bytes, void** region1, u32* size1, void** region2, u32* size2);
  // Commits what was written into the locked regions. 0 when not locked.
  int Unlock();

 private:
  MixVoice* voice_ = nullptr;
};

// Pacing of a thread that refills streaming buffers. Such a thread calls
// AudioStreamerBegin once, AudioStreamerSleep between its steps and
// AudioStreamerEnd before it ends; whoever tells it to end calls
// AudioStreamerWake so that it sees that at once, and so does whoever gives
// it work after it went to sleep for long with nothing to do. With the real
// output the sleep lasts its time or until a wake (one that came during the
// streamer's step ends its next sleep at once). The headless output mixes only when asked, and
// there a streamer steps in step with the mix alone, never by the wall clock:
// while the output is open the sleep lasts until more audio has been mixed
// (or a wake), and mixing waits, after each chunk of a few milliseconds, until
// every streamer has taken its next step. So a streamer sees every few
// milliseconds of mixed audio, as it would in real time, and what is mixed does
// not depend on how fast the threads run.
void AudioStreamerBegin();
void AudioStreamerSleep(u32 ms);
void AudioStreamerEnd();
void AudioStreamerWake();

}  // namespace plat
