// tvn play: the game with the headless backend in a game folder. The virtual
// clock moves 1 ms for each idle turn of the frame loop, so frames come every
// 16 ms of virtual time as fast as the machine runs them. Timed input events
// are injected as their time comes; frames are written as PNG on request;
// every message box is printed (and answered) as it appears, and the final
// state is printed at the end.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PlayEvents.h"
#include "TvnCommands.h"
#include "app/Game.h"
#include "app/GameMain.h"
#include "platform/Bitmap.h"
#include "platform/Codepage.h"
#include "platform/Files.h"
#include "platform/Png.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessScrollBar.h"
#include "platform/headless/HeadlessWindow.h"
#include "script/Script.h"

namespace {

namespace hl = plat::headless;

// Reads the command line into PlayOptions, prepares the headless backend from it and runs GameMain
// with callbacks that do the rest of the work. The callbacks share locals of TvnPlay by reference:
// the flags copied after start-up are what the closing report compares with, and the frame count
// kept after each frame goes to the input injection before the next messages. Answers, listeners
// and audio capture are set before GameMain, because start-up itself may already need them. The
// stop reason in the EntryReport becomes the exit code, unless a requested sound file is missing
// at the end.
constexpr int kExitOk = 0;
constexpr int kExitStartFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitError = 3;

void Usage() {
  std::fprintf(stderr,
               "usage: tvn play [--dir DIR] [--frames N] [--input EVENTS|FILE] [--shot FRAME:FILE.png]...\n"
               "                [--answer yes|no|cancel|font:NAME[,...]] [--screen WxH] [--audio FILE.wav]\n"
               "  --dir     the game folder (default: the working directory)\n"
               "  --frames  stop after N frames (default 600; 16 ms of virtual time each)\n"
               "  --input   timed events, inline ('500 click 400 300; 30f key Return') or a file\n"
               "            of them one a line; see docs/play.md\n"
               "  --shot    write the frame as the player sees it after frame FRAME (0: after\n"
               "            start-up) as a PNG file\n"
               "  --answer  answers to message boxes and dialogs, one each in the order they open;\n"
               "            the last one answers every later one (default yes); text:CAPTION answers\n"
               "            the next text dialog, file:PATH or cancel the next file chooser\n"
               "  --screen  the virtual screen (default 1920x1080)\n"
               "  --audio   write what the player would have heard (44,100 Hz stereo) as a WAV file\n");
}

// One answer of --answer: a box answer, or a face to choose (kFontAnswer).
constexpr int kFontAnswer = -1;
// The face counts only when box is kFontAnswer, so that constant must stay different from every
// kBox value. ParseAnswers fills the struct by position, so the order of the two members matters.
struct Answer {
  int box = plat::kBoxYes;
  std::string face;  // UTF-8
};

// Frame 0 is taken from the afterStart callback, later ones from afterFrame; a frame the run never
// reaches gives no file.
struct Shot {
  u64 frame = 0;
  std::string path;
};

// Repeated --input, --shot and --answer options add to what is there, while the other options
// overwrite. A screenWidth of 0 means no --screen was given and leaves the backend's size alone.
struct PlayOptions {
  std::string dir;
  u64 frames = 600;
  std::string events;
  std::vector<Shot> shots;
  std::vector<Answer> answers;
  std::vector<std::string> dialogAnswers;  // text:CAPTION, file:PATH and cancel, in order
  i32 screenWidth = 0, screenHeight = 0;
  std::string audio;  // sound:
};

// Accepts digits only, so a sign, a space or an empty text fails, and *out is written only on
// success. The limit is tested after each digit, which keeps the value far from overflow: with a
// limit of 16384, "99999" passes 9999 and stops at 99999.
bool ParseCount(const char* text, u64 limit, u64* out) {
  if (!*text) return false;
  u64 value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + static_cast<u64>(*p - '0');
    if (value > limit) return false;
  }
  *out = value;
  return true;
}

// Sorts the words into two queues: "no,text:Hi,cancel" gives the boxes no and cancel, and the
// dialogs text:Hi and cancel. A comma always ends a word, so a caption or path cannot contain one.
// After a failure the words before the bad one are already in the queues.
bool ParseAnswers(const std::string& list, std::vector<Answer>* out, std::vector<std::string>* dialogs) {
  size_t start = 0;
  // The test is <= so that a trailing comma leads to one more, empty word, which is refused; after
  // the last word start is size + 1 and the loop ends.
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    const std::string word = list.substr(start, end - start);
    // The caption dialog's and the file chooser's answers; a cancel answers
    // the next box and the next chooser alike.
    if (word.rfind("text:", 0) == 0 || word.rfind("file:", 0) == 0 || word == "cancel") dialogs->push_back(word);
    // These two are for dialogs alone and stop here; cancel goes on and is queued for the boxes
    // too.
    if (word.rfind("text:", 0) == 0 || word.rfind("file:", 0) == 0) {
      start = end + 1;
      continue;
    }
    if (word == "yes" || word == "ok") out->push_back({plat::kBoxYes, {}});
    else if (word == "no") out->push_back({plat::kBoxNo, {}});
    else if (word == "cancel") out->push_back({plat::kBoxCancel, {}});
    else if (word.rfind("font:", 0) == 0) out->push_back({kFontAnswer, word.substr(5)});
    else return false;
    start = end + 1;
  }
  return true;
}

// The events of --input: the named file's text, or the argument itself.
bool ReadEvents(const std::string& arg, std::string* out) {
  std::error_code ec;
  // A text with a line break is taken as events without asking the file system. The error_code
  // form returns false where the other would throw, for instance on an inline text too long to be
  // a file name.
  if (arg.find('\n') == std::string::npos && std::filesystem::is_regular_file(arg, ec)) {
    std::vector<u8> bytes;
    if (!plat::ReadHostFile(arg, &bytes)) return false;
    out->append(bytes.begin(), bytes.end());
  } else {
    out->append(arg);
  }
  // Keeps the texts of two --input options apart; without it the last event of one and the first
  // of the next would share a line.
  out->push_back('\n');
  return true;
}

// 0 on success, else the exit code after a message.
int ParseOptions(int argc, char** argv, PlayOptions* o) {
  // Starts at 0, so argv must hold only the arguments after the command word.
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    const char* value = hasValue ? argv[i + 1] : "";
    if (arg == "--help" || arg == "-h") {
      Usage();
      // Negative, so that TvnPlay can tell a request for help, which ends with kExitOk, from 0,
      // which means go on.
      return -1;
    }
    // Every option from here on takes a value, so one that stands last without its value is
    // refused here, before its name is looked at.
    if (!hasValue || arg.rfind("--", 0) != 0) {
      std::fprintf(stderr, "tvn play: unexpected '%s'\n", arg.c_str());
      Usage();
      return kExitUsage;
    }
    // Steps over the value, which would otherwise be read as the next option.
    ++i;
    if (arg == "--dir") {
      o->dir = value;
    } else if (arg == "--frames") {
      // ParseCount lets 0 through, so it is refused separately.
      if (!ParseCount(value, 100000000, &o->frames) || o->frames == 0) {
        std::fprintf(stderr, "tvn play: bad frame count '%s'\n", value);
        return kExitUsage;
      }
    } else if (arg == "--input") {
      if (!ReadEvents(value, &o->events)) {
        std::fprintf(stderr, "tvn play: cannot read %s\n", value);
        return kExitUsage;
      }
    } else if (arg == "--shot") {
      // Only the first colon splits, so the path may contain more: "0:C:/a.png" is frame 0 and
      // path "C:/a.png". An empty path fails on colon[1], an empty frame number in ParseCount.
      const char* colon = std::strchr(value, ':');
      Shot shot;
      if (!colon || !colon[1] || !ParseCount(std::string(value, colon).c_str(), 100000000, &shot.frame)) {
        std::fprintf(stderr, "tvn play: bad shot '%s' (FRAME:FILE.png)\n", value);
        return kExitUsage;
      }
      shot.path = colon + 1;
      o->shots.push_back(shot);
    } else if (arg == "--answer") {
      if (!ParseAnswers(value, &o->answers, &o->dialogAnswers)) {
        std::fprintf(stderr,
                     "tvn play: bad answer '%s' (yes, no, cancel, font:NAME, text:CAPTION or file:PATH, comma "
                     "separated)\n",
                     value);
        return kExitUsage;
      }
    } else if (arg == "--screen") {
      u64 w = 0, h = 0;
      const char* x = std::strchr(value, 'x');
      // The tests run left to right, so w and h are set before they are compared. "800x600x2"
      // fails because ParseCount meets the second x.
      if (!x || !ParseCount(std::string(value, x).c_str(), 16384, &w) || !ParseCount(x + 1, 16384, &h) || w < 640 ||
          h < 480) {
        std::fprintf(stderr, "tvn play: bad screen '%s' (WxH, at least 640x480)\n", value);
        return kExitUsage;
      }
      o->screenWidth = static_cast<i32>(w);
      o->screenHeight = static_cast<i32>(h);
    } else if (arg == "--audio") {  // sound:
      o->audio = value;
    } else {
      std::fprintf(stderr, "tvn play: unknown option '%s'\n", arg.c_str());
      Usage();
      return kExitUsage;
    }
  }
  return 0;
}

const char* AnswerName(int answer) {
  switch (answer) {
    case plat::kBoxOk:
      return "ok";
    case plat::kBoxCancel:
      return "cancel";
    case plat::kBoxYes:
      return "yes";
    case plat::kBoxNo:
      return "no";
    default:
      return "?";
  }
}

// "\n" in a text answer is a line break.
std::string UnescapeLines(const std::string& text) {
  // Only the pair of backslash and n is replaced; any other backslash is copied, also one at the
  // very end. There is no way to escape the pair itself.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// ParseAnswers lets only three kinds of word into this list, so the last branch is always cancel,
// passed as an empty optional.
void QueueDialogAnswers(const std::vector<std::string>& answers) {
  for (const std::string& word : answers) {
    if (word.rfind("text:", 0) == 0)
      hl::QueueTextAnswer(UnescapeLines(word.substr(5)));
    else if (word.rfind("file:", 0) == 0)
      hl::QueueFileAnswer(word.substr(5));
    else
      hl::QueueFileAnswer(std::nullopt);
  }
}

void PrintToolkitDialog(const hl::ToolkitDialogRecord& dialog) {
  if (dialog.kind == hl::ToolkitDialogRecord::Kind::SaveFile) {
    std::printf("file \"%s\" -> %s\n", dialog.title.c_str(), dialog.cancelled ? "cancel" : dialog.answer.c_str());
    return;
  }
  std::printf("dialog \"%s\" -> ok\n", dialog.title.c_str());
  size_t start = 0;
  // Unlike PrintBox, this loop tests with <, so an empty answer prints no text line.
  while (start < dialog.answer.size()) {
    size_t end = dialog.answer.find('\n', start);
    if (end == std::string::npos) end = dialog.answer.size();
    std::printf("  | %s\n", dialog.answer.substr(start, end - start).c_str());
    start = end + 1;
  }
}

void PrintBox(const hl::MessageBoxRecord& box) {
  std::printf("box \"%s\" -> %s\n", box.caption.c_str(), AnswerName(box.answer));
  size_t start = 0;
  const std::string& t = box.text;
  // With <= an empty text still prints one empty line, and so does a line break at the end.
  while (start <= t.size()) {
    size_t end = t.find('\n', start);
    if (end == std::string::npos) end = t.size();
    // Drops the carriage return of a CR LF pair: for "ab\r\n" end is 3 and stop is 2. The test end
    // > start keeps an empty line from looking at the character before it.
    size_t stop = end > start && t[end - 1] == '\r' ? end - 1 : end;
    std::printf("  | %s\n", t.substr(start, stop - start).c_str());
    start = end + 1;
  }
  // Flushed at once, so that a reader of a pipe sees the box while the game is still running.
  std::fflush(stdout);
}

void PrintDialog(const hl::DialogRecord& dialog) {
  std::printf("dialog \"%s\" -> %s\n", dialog.name.c_str(), dialog.shown ? dialog.answer.c_str() : "not shown");
  if (dialog.shown && dialog.hasList) {
    // The selection can be negative or past the list, so it is checked before it is used as an
    // index.
    const bool chosen = dialog.selected >= 0 && size_t(dialog.selected) < dialog.items.size();
    std::printf("  | chosen: %s\n", chosen ? dialog.items[size_t(dialog.selected)].c_str() : "(none)");
  }
  std::fflush(stdout);
}

// The flags that differ from the snapshot, as "[i]=v ...", or "none".
std::string FlagChanges(const i32* before, const i32* after) {
  // Both arrays must hold kFlagCount values. Only the new value is shown: flag 3 going from 0 to 5
  // gives "[3]=5".
  std::string out;
  for (int i = 0; i < kFlagCount; ++i) {
    if (before[i] == after[i]) continue;
    if (!out.empty()) out += ' ';
    out += "[" + std::to_string(i) + "]=" + std::to_string(after[i]);
  }
  return out.empty() ? "none" : out;
}

int WriteShot(const Shot& shot) {
  plat::Bitmap* frame = plat::BitmapCreate(800, 600);
  // Each step runs only if the one before it worked, so one message covers a failed bitmap, copy
  // or write.
  int ok = frame && hl::CopyFrame(frame) && plat::WritePngBitmap(shot.path, *frame);
  plat::BitmapRelease(frame);
  if (ok) std::printf("shot %llu: %s\n", static_cast<unsigned long long>(shot.frame), shot.path.c_str());
  else std::fprintf(stderr, "tvn play: cannot write the shot of frame %llu to %s\n",
                    static_cast<unsigned long long>(shot.frame), shot.path.c_str());
  std::fflush(stdout);
  // The shotsAt callback ignores this result: a failed shot is reported on stderr and the run goes
  // on with its exit code unchanged.
  return ok;
}

// Filled after start-up, so flags that start-up itself sets do not show up as changes.
struct Snapshot {
  i32 localFlags[kFlagCount] = {};
  i32 globalFlags[kFlagCount] = {};
};

const char* StopText(StopReason stop) {
  switch (stop) {
    case StopReason::Quit:
      return "quit";
    case StopReason::UpdateFailed:
      return "error";
    case StopReason::Stopped:
      return "frames ran out";
    case StopReason::StartFailed:
      return "start-up failed";
    case StopReason::NoWindow:
      return "no window";
    default:
      return "?";
  }
}

// Files the game writes itself: a new folder lacks them and nothing is wrong.
bool WrittenByTheGame(const std::string& gamePath) {
  // The names are compared as the game writes them, with backslashes, so this must run before
  // PrintFailedOpens turns them into slashes.
  return gamePath == kConfigFilePath || gamePath == kButtonFilePath || gamePath == kReadTextPath ||
         gamePath.rfind("save\\", 0) == 0;
}

// The game files the run could not open, by their place in the folder: the
// game's own boxes name none.
void PrintFailedOpens(const std::string& dir) {
  for (const std::string& noted : plat::FailedOpens()) {
    if (WrittenByTheGame(noted)) continue;
    // Converted before the backslashes are replaced: in CP932 the second byte of a two-byte
    // character can have the value of a backslash, and replacing it first would break that
    // character.
    std::string path = plat::Cp932ToUtf8(noted);
    std::replace(path.begin(), path.end(), '\\', '/');
    // A colon separates an archive from the entry looked for in it: "a/b.dat:c.png" prints as no
    // c.png in a/b.dat, below the game folder.
    const size_t entry = path.find(':');
    if (entry == std::string::npos) {
      std::printf("note: cannot open %s\n", plat::JoinHostPath(dir, path).c_str());
    } else {
      std::printf("note: no %s in %s\n", path.substr(entry + 1).c_str(),
                  plat::JoinHostPath(dir, path.substr(0, entry)).c_str());
    }
  }
  // Recording was switched on in TvnPlay before the run and ends here, once the list has been
  // read.
  plat::RecordFailedOpens(false);
}

}  // namespace

int TvnPlay(int argc, char** argv) {
  PlayOptions o;
  if (int bad = ParseOptions(argc, argv, &o); bad != 0) return bad < 0 ? kExitOk : bad;

  // The events are parsed before the folder is looked at, so a bad line ends the command before
  // any backend state is touched.
  std::vector<PlayEvent> events;
  std::string why;
  if (!ParsePlayEvents(o.events, &events, &why)) {
    std::fprintf(stderr, "tvn play: input %s\n", why.c_str());
    return kExitUsage;
  }
  std::string dir = o.dir.empty() ? std::string(".") : o.dir;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    std::fprintf(stderr, "tvn play: no game folder %s\n", dir.c_str());
    return kExitUsage;
  }
  plat::SetGameRoot(dir);
  // Must come before GameMain, so that files missing during start-up are noted as well.
  plat::RecordFailedOpens(true);

  if (o.screenWidth) hl::SetScreenSize(o.screenWidth, o.screenHeight);
  if (!o.answers.empty()) {
    for (const Answer& answer : o.answers) {
      if (answer.box == kFontAnswer) hl::QueueFontAnswer(answer.face);
      else hl::QueueAnswer(answer.box);
    }
    // The last answer is queued and also becomes the default of its own kind: "no,yes" answers the
    // first box no and all later ones yes. A font at the end sets only the font default and leaves
    // that for boxes as it was.
    if (o.answers.back().box == kFontAnswer) hl::SetDefaultFontAnswer(o.answers.back().face);
    else hl::SetDefaultAnswer(o.answers.back().box);
  }
  hl::SetMessageBoxListener(PrintBox);
  QueueDialogAnswers(o.dialogAnswers);
  hl::SetDialogListener(PrintDialog);
  hl::SetToolkitDialogListener(PrintToolkitDialog);
  hl::CatchQuitSignals();
  if (!o.audio.empty()) hl::CaptureAudioToFile(o.audio);  // sound:

  PlayInput input(std::move(events));
  Snapshot start;
  u64 framesDone = 0;
  // Goes through the whole list each time, so shots may be given in any order and several may name
  // the same frame.
  auto shotsAt = [&](u64 frame) {
    for (const Shot& shot : o.shots)
      if (shot.frame == frame) WriteShot(shot);
  };

  EntryOptions entry;
  entry.singleInstance = false;  // several plays may run side by side
  entry.settingsPath = plat::JoinHostPath(dir, "setting.ini");
  entry.afterStart = [&](Game& game) {
    std::memcpy(start.localFlags, game.localFlags, sizeof start.localFlags);
    std::memcpy(start.globalFlags, game.globalFlags, sizeof start.globalFlags);
    std::printf("started\n");
    std::fflush(stdout);
    shotsAt(0);
  };
  // Passes both clocks, because an event may be timed by milliseconds or by frame. framesDone
  // stays 0 until the first frame has run.
  entry.beforeMessages = [&] {
    for (const std::string& note : input.InjectDue(plat::TimeMs(), framesDone))
      std::printf("note: %s\n", note.c_str());
  };
  entry.afterFrame = [&](u64 frames) {
    framesDone = frames;
    hl::RenderAudioToNow();  // keeps the headless mix in step with the clock
    shotsAt(frames);
    // False ends the run: with --frames 600 the callback returns true up to 599 and false at 600.
    // The shot comes before this line, so the last frame can still be written.
    return frames < o.frames;
  };
  // The game's state has to be read here, while the Game object is still at hand; after GameMain
  // only the report is left.
  entry.beforeShutdown = [&](Game& game) {
    std::printf("state: %d %s\n", static_cast<int>(game.state), GameStateName(game.state));
    std::printf("script: %s\n", plat::Cp932ToUtf8(game.ScriptName()).c_str());
    std::printf("position: %d\n", static_cast<int>(game.ScriptPosition()));
    std::printf("local flags changed: %s\n", FlagChanges(start.localFlags, game.localFlags).c_str());
    std::printf("global flags changed: %s\n", FlagChanges(start.globalFlags, game.globalFlags).c_str());
    if (const hl::ScrollBarRecord* bar = hl::CurrentScrollBar()) {
      const Rect& p = bar->place;
      std::printf("scroll bar: %d..%d page %d position %d at %d,%d %dx%d%s\n", bar->range.minimum, bar->range.maximum,
                  bar->range.page, bar->range.position, p.left, p.top, p.right - p.left, p.bottom - p.top,
                  bar->scrolls ? "" : " greyed");
    }
    std::printf("volumes: master %.3f music %.3f effects %.3f voice %.3f\n", game.sound.masterVolume,
                game.sound.bgmVolume, game.sound.seVolume, game.sound.voiceVolume);
  };

  EntryReport report;
  // The callbacks refer to input, start, framesDone and o, so these locals must stay alive until
  // this call returns.
  GameMain(entry, &report);
  // sound: the capture is written when the sound system closes the output, or here.
  const int audioWritten = hl::FinishAudioCaptureFile();
  PrintFailedOpens(dir);
  std::printf("stopped: %s", StopText(report.stop));
  if (report.stop == StopReason::StartFailed) std::printf(" (code %d)", report.initResult);
  std::printf(" after %llu frames, %u ms\n", static_cast<unsigned long long>(report.frames),
              static_cast<unsigned>(plat::TimeMs()));
  std::fflush(stdout);
  hl::SetMessageBoxListener(nullptr);
  hl::SetDialogListener(nullptr);
  hl::SetToolkitDialogListener(nullptr);
  // Needs both a good result from the capture and a file that is really there. This comes before
  // the switch, so a lost sound file gives kExitError even after a normal run.
  if (!o.audio.empty() && (!audioWritten || !std::filesystem::exists(o.audio, ec))) {  // sound:
    std::fprintf(stderr, "tvn play: cannot write %s\n", o.audio.c_str());
    return kExitError;
  }
  switch (report.stop) {
    case StopReason::Quit:
    case StopReason::Stopped:
      return kExitOk;
    case StopReason::UpdateFailed:
      return kExitError;
    // Covers a failed start and a missing window, which share one exit code.
    default:
      return kExitStartFailed;
  }
}
