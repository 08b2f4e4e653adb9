// The timed input of tvn play: a small text of events, one a line (or
// separated by ';'), each "WHEN ACTION ARGS":
//   WHEN    milliseconds of the virtual clock ("500"), or a frame ("30f":
//           just before frame 30 runs; frame n starts at 16*n ms)
//   ACTION  move X Y | click X Y | rclick X Y | down X Y | up X Y |
//           wheel +-N (notches) | key NAME | keydown NAME | keyup NAME |
//           menu ID | close | signal | scroll CODE [POS]
// Arguments are separated by spaces, ',' or ':'. '#' starts a comment.
// Key names: Return, space, Control, Shift, Escape, BackSpace, Tab, Prior,
// Next, Home, End, Up, Down, Left, Right, Insert, Delete, F1..F12, a letter or
// a digit; "alt+" before a name makes the system key messages (alt+Return).
#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"

enum class PlayAction { Move, Click, RightClick, Down, Up, Wheel, Key, KeyDown, KeyUp, Menu, Close, Signal, Scroll };

struct PlayEvent {
  bool atFrame = false;  // `at` counts frames, else milliseconds
  u64 at = 0;
  PlayAction action = PlayAction::Move;
  i32 x = 0, y = 0;  // pointer actions; x is the notch count of wheel
  u32 code = 0;      // virtual key, menu id, scroll code
  i32 position = 0;  // the thumb position of scroll
  bool alt = false;
  int line = 0;      // where it was written, for messages
  std::string text;  // as written, for messages
};

// Parses the event text; on a bad line returns 0 with a message naming it.
int ParsePlayEvents(const std::string& text, std::vector<PlayEvent>* out, std::string* error);
// The virtual-key code of a key name (case-insensitive), or 0.
u32 PlayKeyCode(const std::string& name);

// Feeds events to the headless window as their time comes, in the order written.
class PlayInput {
 public:
  explicit PlayInput(std::vector<PlayEvent> events);
  // Injects every event due at `nowMs` with `framesDone` frames run. Returns
  // the notes for events that could not be carried out (a menu command that is
  // not there or greyed, a scroll without a scroll bar).
  std::vector<std::string> InjectDue(u32 nowMs, u64 framesDone);
  bool Done() const { return next_ >= events_.size(); }

 private:
  std::vector<PlayEvent> events_;
  size_t next_ = 0;
};
