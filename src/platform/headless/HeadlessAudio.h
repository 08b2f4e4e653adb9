// Control of the headless audio output: the mix is rendered only when asked,
// in step with the virtual clock, and may be captured into memory and written
// as a WAV file (44,100 Hz, stereo, 16-bit).
#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"

namespace plat::headless {

// Whether OpenAudioOutput finds a device (it does unless told otherwise).
void SetAudioDeviceAvailable(bool available);

// Renders the mix up to the virtual clock's present time (plat::TimeMs),
// counted from when the output was opened. Does nothing while the output is
// closed. The frame loop (or `tvn play`) calls it after each frame.
void RenderAudioToNow();
// Renders the given number of output frames now, whatever the clock says.
void RenderAudioFrames(u32 frames);

// Starts capturing: what is rendered from now on is kept (interleaved stereo).
void StartAudioCapture();
void StopAudioCapture();
const std::vector<i16>& CapturedAudio();
// Writes what was captured as a WAV file to a host path; 1/0.
int WriteCapturedAudioWav(const std::string& hostPath);

// The one call for a headless player: capture everything from now on, and
// write it to hostPath when FinishAudioCaptureFile is called (or the output is
// closed). Renders happen through RenderAudioToNow.
void CaptureAudioToFile(const std::string& hostPath);
// Renders up to now, writes the pending capture file; 1/0 (1 when none was pending).
int FinishAudioCaptureFile();

}  // namespace plat::headless
