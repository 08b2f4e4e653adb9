// End roll: the roll's pictures, its scroll by the clock, the fade, the draw.
#include "screens/EndRoll.h"

#include <algorithm>

#include "platform/Time.h"

namespace {

constexpr const char* kSystemPictures = "image\\tvn_sys.pak";
constexpr Rect kWholeFrame{0, 0, Graphics::kFrameWidth, Graphics::kFrameHeight};

}  // namespace

int EndRoll::Begin(const EndRollParams* params) {
  if (!params) return 0;
  // The pictures of an earlier run go first, with the graphics that held them.
  Release();
  if (!params->window || !params->graphics) return 0;
  window = params->window;
  graphics = params->graphics;

  work = graphics->AcquireImage(kEndRollWorkKey);
  if (!work || !Surface::Create(&work->slot.surface, window, Graphics::kFrameWidth, Graphics::kFrameHeight)) return 0;
  if (!graphics->LoadPakImage(kSystemPictures, kEndRollEntry, ImageKind::Image, kEndRollKey)) return 0;
  roll = graphics->FindImage(kEndRollKey);
  if (!roll) return 0;

  distance = roll->slot.surface.height - Graphics::kFrameHeight;
  frames = fading = fadeCountdown = offset = 0;
  start = plat::TimeMs();
  return 1;
}

void EndRoll::Release() {
  if (graphics) {
    graphics->RemoveImage(kEndRollKey);
    graphics->RemoveImage(kEndRollWorkKey);
  }
  window = nullptr;
  graphics = nullptr;
  work = roll = nullptr;
  fading = fadeCountdown = 0;
}

int EndRoll::Update() {
  const u32 now = plat::TimeMs();
  ++frames;
  if (fading == 1 && --fadeCountdown < 0) return 1;
  // The unsigned difference runs on through a wrap of the clock; the end is
  // never computed as a clock value of its own, which could wrap below the
  // start and end the roll at once.
  const u32 elapsed = now - start;
  const u32 shown = std::min(elapsed, kEndRollMs);
  offset = i32(double(shown) / double(kEndRollMs) * double(distance));
  return offset >= distance || elapsed >= kEndRollMs ? 1 : 0;
}

int EndRoll::StartFade() {
  if (!graphics || frames <= kEndRollClickFrames || fading) return 0;
  fading = 1;
  fadeCountdown = kEndRollFadeFrames;
  return 1;
}

int EndRoll::Draw() {
  if (!graphics || !work || !roll) return 0;
  const i32 alpha = fading == 1 ? std::clamp(2 * fadeCountdown, 0, 255) : 255;
  Surface* frame = &work->slot.surface;
  Surface::Clear(frame);
  // The roll's whole width centred, cut at the frame's edges when wider.
  const Surface& picture = roll->slot.surface;
  const i32 left = Graphics::kFrameWidth / 2 - picture.width / 2;
  const Rect from{0, offset, picture.width, offset + Graphics::kFrameHeight};
  const Rect to{left, 0, left + picture.width, Graphics::kFrameHeight};
  if (!Surface::Blit(&picture, &from, &to, frame, alpha)) return 0;
  return graphics->Present(&kWholeFrame, frame, &kWholeFrame);
}
