/*
 * Turns a text of timed input events into mouse, key, menu, scroll, close and signal actions on
 * the headless platform. ParsePlayEvents cuts the text into parts and words, and ParseEvent checks
 * each one against the action table, so mistakes are reported with their line before anything is
 * played. PlayInput then owns the finished list and steps through it with the cursor next_. Its
 * InjectDue is meant to be called again and again with the current time and frame count; each call
 * sends the events that have come due.
 */
#include "PlayEvents.h"

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "platform/ScrollBar.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessScrollBar.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

// Pairs a name with a code, for both the key table and the scroll code table.
struct KeyName {
  const char* name;
  u32 code;
};

// Names must be in lower case here, since lookups fold the input first. Several names may share a
// key. Letters, digits and F1 to F12 are not listed because PlayKeyCode works them out.
const KeyName kKeyNames[] = {
    {"return", plat::VK_RETURN}, {"enter", plat::VK_RETURN},   {"space", plat::VK_SPACE},
    {"control", plat::VK_CONTROL}, {"ctrl", plat::VK_CONTROL}, {"shift", plat::VK_SHIFT},
    {"alt", plat::VK_MENU},        {"escape", plat::VK_ESCAPE}, {"esc", plat::VK_ESCAPE},
    {"backspace", plat::VK_BACK},  {"tab", plat::VK_TAB},       {"prior", plat::VK_PRIOR},
    {"pageup", plat::VK_PRIOR},    {"next", plat::VK_NEXT},     {"pagedown", plat::VK_NEXT},
    {"home", plat::VK_HOME},       {"end", plat::VK_END},       {"up", plat::VK_UP},
    {"down", plat::VK_DOWN},       {"left", plat::VK_LEFT},     {"right", plat::VK_RIGHT},
    {"insert", plat::VK_INSERT},   {"delete", plat::VK_DELETE},
};

struct ActionName {
  // Lower case, as ParseEvent folds the word before comparing.
  const char* name;
  PlayAction action;
  int args;  // 0 none, 1 a number, 2 a point, 3 a key name, 4 a scroll code and a position
};

// The scroll codes by name; a number 0..8 is taken too.
const KeyName kScrollCodes[] = {
    {"lineup", plat::SB_LINEUP},     {"linedown", plat::SB_LINEDOWN},   {"pageup", plat::SB_PAGEUP},
    {"pagedown", plat::SB_PAGEDOWN}, {"thumb", plat::SB_THUMBPOSITION}, {"track", plat::SB_THUMBTRACK},
    {"top", plat::SB_TOP},           {"bottom", plat::SB_BOTTOM},       {"end", plat::SB_ENDSCROLL},
};

// "down" and "up" here are the left mouse button; as key names, in "key down", they are the arrow
// keys. The last column picks the branch of ParseEvent that reads the arguments.
const ActionName kActions[] = {
    {"move", PlayAction::Move, 2},     {"click", PlayAction::Click, 2},     {"rclick", PlayAction::RightClick, 2},
    {"down", PlayAction::Down, 2},     {"up", PlayAction::Up, 2},           {"wheel", PlayAction::Wheel, 1},
    {"key", PlayAction::Key, 3},       {"keydown", PlayAction::KeyDown, 3}, {"keyup", PlayAction::KeyUp, 3},
    {"menu", PlayAction::Menu, 1},     {"close", PlayAction::Close, 0},     {"signal", PlayAction::Signal, 0},
    {"scroll", PlayAction::Scroll, 4},
};

// Folds only A to Z, so other bytes pass through and the locale has no effect. The length stays
// the same, which the "alt+" handling relies on.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A whole decimal number with an optional sign, within i32.
bool ParseInt(const std::string& text, i64 low, i64 high, i64* out) {
  // At most 12 characters keep the sum far inside i64, so overflow needs no check in the loop.
  if (text.empty() || text.size() > 12) return false;
  size_t i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  // Refuses a sign with no digits after it.
  if (i == text.size()) return false;
  i64 value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  if (text[0] == '-') value = -value;
  // low and high are both allowed. *out is written only after this test.
  if (value < low || value > high) return false;
  *out = value;
  return true;
}

// Commas and colons separate words just as blanks do, so "500:click,10,20" gives 500, click, 10,
// 20. Runs of separators yield no empty words.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == ',' || c == ':' || c == '\r') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// "scroll CODE [POS]": a code by name or number; the position (32 bits) only
// with the thumb codes, and there it is needed.
std::string ParseScroll(const std::vector<std::string>& w, PlayEvent* e) {
  // w is the whole event: w[0] is the time, w[1] the action, w[2] the code and w[3] the position.
  if (w.size() < 3 || w.size() > 4) return "'scroll' takes a code and, for thumb and track, a position";
  const std::string name = Lower(w[2]);
  // -1 means no name matched; 0 cannot serve, as it is a code in its own right.
  i64 code = -1;
  for (const KeyName& k : kScrollCodes)
    if (name == k.name) code = k.code;
  if (code < 0 && !ParseInt(name, 0, plat::SB_ENDSCROLL, &code)) return "unknown scroll code '" + w[2] + "'";
  e->code = static_cast<u32>(code);
  const bool thumb = e->code == plat::SB_THUMBPOSITION || e->code == plat::SB_THUMBTRACK;
  // One comparison catches both mistakes: a thumb code without a position, and a position with any
  // other code.
  if (thumb != (w.size() == 4))
    return thumb ? "'scroll " + w[2] + "' needs a position" : "only thumb and track take a position";
  i64 position = 0;
  if (thumb && !ParseInt(w[3], -2147483648ll, 2147483647ll, &position)) return "bad position '" + w[3] + "'";
  e->position = static_cast<i32>(position);
  return "";
}

// Parses one event; "" or what is wrong with it.
std::string ParseEvent(const std::vector<std::string>& w, PlayEvent* e) {
  // The caller must pass at least one word. On an error *e may be partly filled and is not to be
  // used.
  std::string when = w[0];
  if (!when.empty() && (when.back() == 'f' || when.back() == 'F')) {
    e->atFrame = true;
    when.pop_back();
  }
  i64 at = 0;
  // The sign is refused separately because "-0" and "+5" would pass the range test. ParseInt comes
  // first and refuses an empty text, as left by a bare "f", so when[0] is read only if there is a
  // character.
  if (!ParseInt(when, 0, 0xFFFFFFFFll, &at) || when[0] == '-' || when[0] == '+')
    return "bad time '" + w[0] + "' (milliseconds, or a frame as 30f)";
  e->at = static_cast<u64>(at);
  if (w.size() < 2) return "no action after the time";
  const std::string action = Lower(w[1]);
  const ActionName* found = nullptr;
  for (const ActionName& a : kActions)
    if (action == a.name) found = &a;
  if (!found) return "unknown action '" + w[1] + "'";
  e->action = found->action;
  // Scroll takes a varying number of words, so it leaves before the fixed count is checked.
  if (found->args == 4) return ParseScroll(w, e);
  // Counts the words wanted after the action: two for a point, none for kind 0, and one for a
  // number or a key name.
  const size_t want = found->args == 2 ? 2 : found->args == 0 ? 0 : 1;
  if (w.size() - 2 != want) return "'" + w[1] + "' takes " + std::to_string(want) + " argument(s)";
  i64 a = 0, b = 0;
  switch (found->args) {
    case 1:
      // Wide enough for both uses of a single number; the wheel and menu limits are applied below.
      if (!ParseInt(w[2], -32768, 65535, &a)) return "bad number '" + w[2] + "'";
      if (e->action == PlayAction::Wheel) {
        // The delta travels as 16 signed bits.
        if (a < -273 || a > 273) return "wheel notches out of -273..273";
        e->x = static_cast<i32>(a);
      } else if (a <= 0) return "bad menu id '" + w[2] + "'";
      else e->code = static_cast<u32>(a);
      return "";
    case 2:
      // Both coordinates are held to the signed 16-bit range, so negative positions are allowed.
      if (!ParseInt(w[2], -32768, 32767, &a) || !ParseInt(w[3], -32768, 32767, &b))
        return "bad position '" + w[2] + " " + w[3] + "'";
      e->x = static_cast<i32>(a);
      e->y = static_cast<i32>(b);
      return "";
    case 3: {
      std::string name = w[2];
      // "Alt+F4" sets alt and looks up "F4". The prefix is matched in any case.
      if (Lower(name).rfind("alt+", 0) == 0) {
        e->alt = true;
        name = name.substr(4);
      }
      e->code = PlayKeyCode(name);
      // PlayKeyCode returns 0 for a name it does not know.
      if (!e->code) return "unknown key '" + w[2] + "'";
      return "";
    }
    default:
      return "";
  }
}

}  // namespace

// Tries the named keys, then single letters and digits, then F1 to F12. Case does not matter, and
// 0 means that the name is unknown.
u32 PlayKeyCode(const std::string& name) {
  const std::string lower = Lower(name);
  for (const KeyName& k : kKeyNames)
    if (lower == k.name) return k.code;
  // The virtual key codes of letters and digits equal their upper-case ASCII codes, so "a" gives
  // 0x41 and "7" gives 0x37.
  if (lower.size() == 1 && ((lower[0] >= 'a' && lower[0] <= 'z') || (lower[0] >= '0' && lower[0] <= '9')))
    return static_cast<u32>(lower[0] >= 'a' ? lower[0] - 'a' + 'A' : lower[0]);
  // A lone "f" has already been taken as the letter, so at least one more character is needed.
  // "f10" gives VK_F1 + 9.
  if (lower.size() >= 2 && lower[0] == 'f') {
    i64 n = 0;
    // ParseInt would accept a sign, so "f+1" has to be refused here.
    if (ParseInt(lower.substr(1), 1, 12, &n) && lower[1] != '+' && lower[1] != '-')
      return plat::VK_F1 + static_cast<u32>(n - 1);
  }
  return 0;
}

// Events keep the order of the text and are not sorted by time. Parsing stops at the first bad
// event, returning 0 with *error set; *out then still holds the events before it.
int ParsePlayEvents(const std::string& text, std::vector<PlayEvent>* out, std::string* error) {
  out->clear();
  int line = 1;
  std::string part;
  auto flush = [&](int at) {
    // The text is already cut at ';' and line ends, so a '#' hides only the rest of its own part:
    // an event after a later ';' on the same line still counts.
    const size_t hash = part.find('#');
    if (hash != std::string::npos) part.resize(hash);
    // Empties part on every return from the lambda, so the next event starts clean.
    struct Clear {
      std::string& s;
      ~Clear() { s.clear(); }
    } clear{part};
    std::vector<std::string> words = Words(part);
    if (words.empty()) return true;
    PlayEvent e;
    e.line = at;
    // The words joined by single blanks, kept so that messages here and in InjectDue can quote the
    // event.
    for (const std::string& w : words) e.text += (e.text.empty() ? "" : " ") + w;
    std::string why = ParseEvent(words, &e);
    if (!why.empty()) {
      *error = "line " + std::to_string(at) + " ('" + e.text + "'): " + why;
      return false;
    }
    out->push_back(e);
    return true;
  };
  for (char c : text) {
    if (c == '\n' || c == ';') {
      // Called before line is raised, so the event gets the number of the line it stands on. A ';'
      // ends an event without changing the number.
      if (!flush(line)) return 0;
      if (c == '\n') ++line;
    } else {
      part += c;
    }
  }
  // The last event needs no line end after it.
  return flush(line) ? 1 : 0;
}

PlayInput::PlayInput(std::vector<PlayEvent> events) : events_(std::move(events)) {}

// Sends the events that are due, each one once, and returns a note for each that could not take
// effect. Time and frame events share one queue in text order, so an event waits for those before
// it: with 500 followed by 200, both go out at 500 ms.
std::vector<std::string> PlayInput::InjectDue(u32 nowMs, u64 framesDone) {
  namespace hl = plat::headless;
  std::vector<std::string> notes;
  while (next_ < events_.size()) {
    const PlayEvent& e = events_[next_];
    // "30f" is due once 29 frames have run, so that it comes before frame 30.
    const bool due = e.atFrame ? framesDone + 1 >= e.at : nowMs >= e.at;
    // Stops instead of skipping ahead, which is what keeps the events in order.
    if (!due) break;
    ++next_;
    switch (e.action) {
      case PlayAction::Move:
        hl::InjectMouse(plat::WM_MOUSEMOVE, e.x, e.y);
        break;
      case PlayAction::Click:
        // The pointer is moved first, so the press lands where the pointer already is. Down and Up
        // send no move of their own.
        hl::InjectMouse(plat::WM_MOUSEMOVE, e.x, e.y);
        hl::InjectMouse(plat::WM_LBUTTONDOWN, e.x, e.y);
        hl::InjectMouse(plat::WM_LBUTTONUP, e.x, e.y);
        break;
      case PlayAction::RightClick:
        hl::InjectMouse(plat::WM_MOUSEMOVE, e.x, e.y);
        hl::InjectMouse(plat::WM_RBUTTONDOWN, e.x, e.y);
        hl::InjectMouse(plat::WM_RBUTTONUP, e.x, e.y);
        break;
      case PlayAction::Down:
        hl::InjectMouse(plat::WM_LBUTTONDOWN, e.x, e.y);
        break;
      case PlayAction::Up:
        hl::InjectMouse(plat::WM_LBUTTONUP, e.x, e.y);
        break;
      case PlayAction::Wheel:
        // For the wheel, x holds the notches: 3 becomes 360.
        hl::InjectWheel(e.x * plat::WHEEL_DELTA);
        break;
      case PlayAction::Key:
        hl::InjectKeyStroke(e.code, e.alt);
        break;
      case PlayAction::KeyDown:
        hl::InjectKey(e.code, true, e.alt);
        break;
      case PlayAction::KeyUp:
        hl::InjectKey(e.code, false, e.alt);
        break;
      case PlayAction::Menu:
        // A refused command is noted and the run goes on; the same holds for Scroll below.
        if (!hl::ChooseMenuCommand(e.code))
          notes.push_back("line " + std::to_string(e.line) + " ('" + e.text + "'): menu " + std::to_string(e.code) +
                          " cannot be chosen (no such item on the bar, or greyed)");
        break;
      case PlayAction::Close:
        hl::InjectClose();
        break;
      case PlayAction::Signal:
        // Raises the signal in this very process. An installed handler runs before raise returns;
        // with the default action the process ends here.
        std::raise(SIGTERM);
        break;
      case PlayAction::Scroll:
        if (!hl::InjectScroll(e.code, e.position))
          notes.push_back("line " + std::to_string(e.line) + " ('" + e.text +
                          "'): no scroll bar takes it (none is shown, or it is greyed)");
        break;
    }
  }
  return notes;
}
