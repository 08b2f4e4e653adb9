// The GTK window (being built): every call is safe and reports failure.
#include "platform/core/WindowCore.h"

namespace plat {

struct WindowNative {};

Window* WindowCreate(const WindowSpec&) { return nullptr; }
void WindowShow(Window*) {}
void WindowDestroy(Window*) {}
Point GetPointerPos(Window*) { return Point{}; }
void WarpPointer(Window*, Point) {}
Point ClientToScreen(Window*, Point client) { return client; }
Point ScreenToClient(Window*, Point screen) { return screen; }
u32 TrackPopupMenu(Window*, Menu*, Point) { return 0; }
int MessageBox(Window*, const char*, const char*, MessageBoxButtons) { return kBoxOk; }
i32 ScreenWidth(Window*) { return 800; }
i32 ScreenHeight(Window*) { return 600; }
int DisplayCanStretch(Window*) { return 1; }
int PresentBitmap(Window*, const Rect&, const Bitmap&, const Rect&) { return 0; }
int PresentStretched(Window*, const Rect&, const Bitmap&, const Rect&, StretchMode) { return 0; }
int SetDisplayMode(Window*, DisplayMode) { return 0; }
DisplayMode GetDisplayMode(const Window*) { return DisplayMode::Windowed; }
i32 ClientWidth(const Window*) { return 0; }
i32 ClientHeight(const Window*) { return 0; }

}  // namespace plat
