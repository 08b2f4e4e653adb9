// The graphics object: frames, image and sprite lists, background, tables and
// scene composition.
#include "graphics/Graphics.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Entry index -1 is what marks a slot as empty. The whole path is zeroed, not just its first byte,
// to keep the rule that it is zero-filled after the text.
void ClearSlot(ImageSlot& slot) {
  Surface::Release(&slot.surface);
  slot.entryIndex = -1;
  std::memset(slot.path, 0, sizeof slot.path);
}

template <class Node>
Node* FindIn(Node* head, u32 key) {
  for (Node* node = head; node; node = node->next)
    if (node->key == key) return node;
  return nullptr;
}

// The node for the key, emptied in place, or a new node appended at the tail.
template <class Node>
Node* AcquireIn(Node*& head, u32 key) {
  if (Node* node = FindIn(head, key)) {
    // A reused node keeps its address and its place in the list; only its picture and origin are
    // dropped. Looking the key up first is also what keeps keys unique within a list.
    ClearSlot(node->slot);
    return node;
  }
  Node* node = new (std::nothrow) Node;
  // On a failed allocation the list is unchanged and the caller gets null.
  if (!node) return nullptr;
  node->key = key;
  if (!head) {
    head = node;
    return node;
  }
  Node* tail = head;
  while (tail->next) tail = tail->next;
  tail->next = node;
  node->prev = tail;
  return node;
}

// Unlinks the node from both neighbours before deleting it; a node without a predecessor is the
// head, so head moves on. An unknown key does nothing. Pointers obtained earlier for this key
// dangle afterwards.
template <class Node>
void RemoveFrom(Node*& head, u32 key) {
  Node* node = FindIn(head, key);
  if (!node) return;
  if (node->prev)
    node->prev->next = node->next;
  else
    head = node->next;
  if (node->next) node->next->prev = node->prev;
  Surface::Release(&node->slot.surface);
  delete node;
}

template <class Node>
void FreeList(Node*& head) {
  while (head) {
    // next has to be read before the node is deleted. The loop leaves head null, so the list can
    // be used again at once.
    Node* next = head->next;
    Surface::Release(&head->slot.surface);
    delete head;
    head = next;
  }
}

bool CoversFrame(const Surface& s, i32 width, i32 height) {
  return s.bits && s.width >= width && s.height >= height;
}

}  // namespace

Graphics::Graphics() = default;

Graphics::~Graphics() {
  Release();
  Surface::Release(&background.surface);
  Surface::Release(&workFrame);
  Surface::Release(&previousFrame);
  Surface::Release(&backBuffer);
}

int Graphics::Init(plat::Window* window) {
  Release();
  // Has to follow Release, which sets hwnd and the frame size back to null and zero. If a frame
  // cannot be created, those already made stay until the next Release.
  hwnd = window;
  frameWidth = kFrameWidth;
  frameHeight = kFrameHeight;
  if (!Surface::Create(&backBuffer, hwnd, frameWidth, frameHeight)) return 0;
  Surface::Clear(&backBuffer);
  if (!Surface::Create(&previousFrame, hwnd, frameWidth, frameHeight)) return 0;
  Surface::Clear(&previousFrame);
  if (!Surface::Create(&workFrame, hwnd, frameWidth, frameHeight)) return 0;

  // The fixed seed gives the same factors on every run. Each lies between 1.0 and 4.1 in steps of
  // 0.1. The first round makes seed 2745024, r is 41, 41 & 31 is 9, and the factor is 1.9.
  u32 seed = 1;
  for (int i = 0; i < kRandomFactorCount; ++i) {
    seed = seed * 214013u + 2531011u;
    u32 r = (seed >> 16) & 0x7FFF;
    randomFactors[i] = static_cast<float>(1.0 + (r & 31) / 10.0);
  }
  return 1;
}

void Graphics::Release() {
  // Windowed mode is requested first, while hwnd and the frames are still there.
  SetDisplayMode(0);
  FreeAllImages();
  FreeAllSprites();
  FreeBackground();
  Surface::Release(&backBuffer);
  Surface::Release(&previousFrame);
  Surface::Release(&workFrame);
  ruleMask.reset();
  hwnd = nullptr;
  frameWidth = 0;
  frameHeight = 0;
  displayMode = 0;
  shakeCountdown = 0;
  transitionStart = 0;
  transitionEnd = 0;
}

ImageEntry* Graphics::AcquireImage(u32 key) { return AcquireIn(imageList, key); }

SpriteEntry* Graphics::AcquireSprite(u32 key) {
  SpriteEntry* node = AcquireIn(spriteList, key);
  if (node) {
    node->x = 0;
    node->y = 0;
  }
  return node;
}

ImageEntry* Graphics::FindImage(u32 key) { return FindIn(imageList, key); }
SpriteEntry* Graphics::FindSprite(u32 key) { return FindIn(spriteList, key); }
void Graphics::RemoveImage(u32 key) { RemoveFrom(imageList, key); }
void Graphics::RemoveSprite(u32 key) { RemoveFrom(spriteList, key); }
void Graphics::FreeAllImages() { FreeList(imageList); }
void Graphics::FreeAllSprites() { FreeList(spriteList); }
// The emptied slot has entry index -1, which ComposeScene takes as no background.
void Graphics::FreeBackground() { ClearSlot(background); }

int Graphics::ClearFrames() {
  Surface::Clear(&backBuffer);
  Surface::Clear(&previousFrame);
  Surface::Clear(&workFrame);
  return 1;
}

int Graphics::ComposeScene() {
  // Black first unless the background covers the whole frame, so that a
  // missing, failed or small background never leaves an older scene behind.
  const bool haveBackground = background.entryIndex != -1 && background.surface.bits;
  if (!haveBackground || !CoversFrame(background.surface, backBuffer.width, backBuffer.height))
    Surface::Clear(&backBuffer);
  if (haveBackground && !Surface::Blit(&background.surface, nullptr, nullptr, &backBuffer, 255)) return 0;

  size_t count = 0;
  for (SpriteEntry* node = spriteList; node; node = node->next) ++count;
  if (count == 0) return 1;
  // Only pointers are sorted, so the list itself keeps its insertion order.
  std::unique_ptr<SpriteEntry*[]> order(new (std::nothrow) SpriteEntry*[count]);
  if (!order) return 0;
  size_t n = 0;
  for (SpriteEntry* node = spriteList; node; node = node->next) order[n++] = node;
  // Ascending keys set the drawing order: a sprite with a higher key covers one with a lower key,
  // whichever was added first.
  std::sort(order.get(), order.get() + count, [](const SpriteEntry* a, const SpriteEntry* b) { return a->key < b->key; });

  for (size_t i = 0; i < count; ++i) {
    // The blur works on all that has been drawn so far and comes before the picture checks, so a
    // sprite with no picture or one outside the frame still blurs the scene.
    SpriteEntry& sprite = *order[i];
    // A blur that cannot get its working copy is skipped.
    if (sprite.blur == 1) Surface::Blur5x5(&backBuffer);
    const Surface& s = sprite.slot.surface;
    if (!s.bits || s.width <= 0 || s.height <= 0) continue;  // failed load: nothing to draw
    // Centre on (x, y) in 64 bits: positions come from scripts.
    const i64 left = static_cast<i64>(sprite.x) - (s.width >> 1);
    // Halving rounds down, so an odd size puts the extra pixel to the right and below: y 300 with
    // height 101 gives top 250 and bottom 351.
    const i64 top = static_cast<i64>(sprite.y) - (s.height >> 1);
    // Skips sprites wholly outside the frame; touching an edge is not enough to be drawn. With x
    // -50 and width 100, left is -100 and the right edge 0, so it is skipped. What passes has a
    // left and top that fit the 32-bit casts below.
    if (left >= backBuffer.width || top >= backBuffer.height || left + s.width <= 0 || top + s.height <= 0)
      continue;
    Rect dst{static_cast<i32>(left), static_cast<i32>(top), static_cast<i32>(left + s.width),
             static_cast<i32>(top + s.height)};
    Rect src{0, 0, s.width, s.height};
    // A sprite that overhangs the frame is passed on with its full rectangles. A failure ends the
    // composition, leaving the sprites drawn so far in the back buffer.
    if (!Surface::BlitMasked(&backBuffer, &sprite.slot.surface, &dst, &src, 255)) return 0;
  }
  return 1;
}

// Keeps the composed scene as the starting picture of a transition, so it has to run before
// ComposeScene draws the next scene over the back buffer.
int Graphics::SnapshotFrame() {
  Rect frame{0, 0, kFrameWidth, kFrameHeight};
  return Surface::Blit(&backBuffer, &frame, &frame, &previousFrame, 255);
}
