// The command dispatcher: runs the command at the script position and moves
// the position on by its opcode's rule. Control flow, flag arithmetic and the
// call stack live here; the picture commands in PictureCommands.cpp, the
// message, sound, wait and system commands in StoryCommands.cpp.
#include <cstring>
#include <vector>

#include "app/Game.h"
#include "script/ScriptCommands.h"
#include "script/ScriptOpcode.h"

namespace {

// How a successful command moves the position.
enum class Advance { After, Before, None };

// None is for commands that settle the position themselves. Goto lands on its label, Return on the
// command behind its call, and a Jump leaves the position at 0, so one more step would skip a
// command. Before moves on ahead of the run, so the command already sees the position of its
// successor.
Advance AdvanceRule(ScriptOpcode op) {
  switch (op) {
    case ScriptOpcode::Message:
    case ScriptOpcode::Jump:
    case ScriptOpcode::Call:
    case ScriptOpcode::Return:
    case ScriptOpcode::Goto:
    case ScriptOpcode::Select:
    case ScriptOpcode::SelectImage:
    case ScriptOpcode::Quit:
    case ScriptOpcode::Restart:
    case ScriptOpcode::Else:
      return Advance::None;
    case ScriptOpcode::System:
    case ScriptOpcode::ReturnToSceneSelect:
      return Advance::Before;
    default:
      return Advance::After;
  }
}

// The sum is made in unsigned arithmetic because signed overflow is undefined. The position may
// run past the last command; Current then gives null.
void StepPosition(Game& game) {
  if (game.script.HasCommands()) game.script.position = static_cast<i32>(static_cast<u32>(game.script.position) + 1);
}

// Moves one command on for the If/Else scans; 0 when no command is there.
const ScriptCommand* ScanNext(Game& game) {
  // Stepping comes before looking, so a scan never examines the If or Else it starts from.
  StepPosition(game);
  return game.script.Current();
}

}  // namespace

// Turns an operand into a value: a literal stands for itself, the other kinds use the value as a
// flag index. A local operand with value 5 gives localFlags[5]. An index outside 0..kFlagCount-1
// or an unknown kind returns 0 and leaves *out unset.
int ReadOperand(Game& game, PayloadOperand operand, i32* out) {
  const i32 value = operand.value;
  switch (static_cast<OperandKind>(operand.kind)) {
    case OperandKind::Literal:
      *out = value;
      return 1;
    case OperandKind::Local:
      if (value < 0 || value >= kFlagCount) return 0;
      *out = game.localFlags[value];
      return 1;
    case OperandKind::Global:
      if (value < 0 || value >= kFlagCount) return 0;
      *out = game.globalFlags[value];
      return 1;
  }
  return 0;
}

// Despite its name this returns a yes or no, not an index. The index comes from the script's
// payload, so it has to pass here before it is used on localFlags.
int LocalFlagIndex(i32 index) { return index >= 0 && index < kFlagCount; }

// The depth is cleared even when the load fails, but the state changes only once the script is in.
// The call stack is left as it is.
int Game::StartScript(const char* name) {
  ifDepth = 0;
  if (!script.Load(name)) return 0;
  state = GameState::Script;
  return 1;
}

// Runs one command and returns 0 when there is none, when it is malformed or when it fails. A null
// buffer asks GetCommand for the size alone, and -1 means the position is outside the script.
int Game::ExecuteCommand() {
  const i32 size = script.GetCommand(nullptr);
  if (size < 0) return 0;
  const ScriptCommand* command = script.Current();
  // The opcode is copied out because a Jump, Call or Return frees the command list and leaves the
  // command pointer dangling. The payload copy outlives the load for the same reason.
  const u32 opcode = command->opcode;
  // Every run works on a fresh copy: Message unscrambles it in place.
  std::vector<u8> payload(static_cast<size_t>(size) + 1, 0);
  if (script.GetCommand(payload.data()) != 0) return 0;
  const u32 length = static_cast<u32>(size);
  // The Cmd_ functions in this file take the size but do not check it, so this test has to come
  // before they read their fields.
  if (!PayloadFits(opcode, payload.data(), length)) return 0;
  const ScriptOpcode op = static_cast<ScriptOpcode>(opcode);
  if (op == ScriptOpcode::Message) DescrambleMessage(payload.data(), length);

  const Advance rule = AdvanceRule(op);
  // This step is not taken back when the command then fails, whereas an After command that fails
  // leaves the position on itself.
  if (rule == Advance::Before) StepPosition(*this);
  if (!RunCommand(*this, op, payload.data(), length)) return 0;
  if (rule == Advance::After) StepPosition(*this);
  return 1;
}

// Handles control flow here and offers other opcodes first to the picture commands, then to the
// story commands. The result is 1 for success and 0 for failure.
int RunCommand(Game& game, ScriptOpcode op, const u8* p, u32 size) {
  switch (op) {
    case ScriptOpcode::Jump:
      return Cmd_Jump(game, p, size);
    case ScriptOpcode::Call:
      return Cmd_Call(game, p, size);
    case ScriptOpcode::Return:
      return game.ReturnFromCall();
    case ScriptOpcode::Goto:
      return Cmd_Goto(game, p, size);
    case ScriptOpcode::Label:
      return 1;
    case ScriptOpcode::Quit:
      game.RequestQuit();
      return 1;
    case ScriptOpcode::ClearHistory:
      game.ClearMessageHistory();
      return 1;
    case ScriptOpcode::ClearLocalFlags:
      std::memset(game.localFlags, 0, sizeof game.localFlags);
      return 1;
    case ScriptOpcode::Restart:
      game.Restart();
      return 1;
    case ScriptOpcode::ReturnToSceneSelect:
      game.ReturnToSceneSelect();
      return 1;
    case ScriptOpcode::If:
      return Cmd_If(game, p, size);
    case ScriptOpcode::Else:
      return Cmd_Else(game, p, size);
    case ScriptOpcode::EndIf:
      // Closes the block that Cmd_If opened. It is reached by running on through the false branch,
      // or from Cmd_Else at the end of a true one.
      game.ifDepth = static_cast<i32>(static_cast<u32>(game.ifDepth) - 1);
      return 1;
    case ScriptOpcode::Calc:
      return Cmd_Calc(game, p, size);
    case ScriptOpcode::Check:
      // A different value makes the command fail, so the position stays on it.
      return PayloadReader<ScriptOpcode::Check>(p).U32("value") == kScriptCheckValue;
    case ScriptOpcode::SaveModeFlags: {
      const i32 index = PayloadReader<ScriptOpcode::SaveModeFlags>(p).I32("flag");
      if (!LocalFlagIndex(index)) return 0;
      // Just the two named bits go into the flag; other mode bits are masked out.
      game.localFlags[index] = game.modeFlags & (ModeFlags::SkipRead | ModeFlags::AutoPlay);
      return 1;
    }
    case ScriptOpcode::LoadModeFlags: {
      const i32 index = PayloadReader<ScriptOpcode::LoadModeFlags>(p).I32("flag");
      if (!LocalFlagIndex(index)) return 0;
      // The low byte of the flag becomes the new mode: 0x103 gives 0x03.
      game.modeFlags = static_cast<u8>(game.localFlags[index] & 0xFF);
      return 1;
    }
    default:
      break;
  }
  // A result of -1 means the opcode is not a picture command. A 0 is a real failure and must be
  // returned, not passed on to the story commands.
  if (int handled = RunPictureCommand(game, op, p, size); handled >= 0) return handled;
  return RunStoryCommand(game, op, p, size);
}

// Blocks open in the old script mean nothing in the new one, so the depth restarts at 0.
int Cmd_Jump(Game& game, const u8* p, u32) {
  game.ifDepth = 0;
  if (!game.script.Load(PayloadReader<ScriptOpcode::Jump>(p).Name("script"))) return 0;
  game.state = GameState::Script;
  return 1;
}

// The frame must be taken first, because clearing the depth and loading the new script wipe what
// it records. It keeps the position of the Call itself; ReturnFromCall adds the one step.
int Cmd_Call(Game& game, const u8* p, u32) {
  if (!game.PushCallFrame(nullptr)) return 0;
  game.ifDepth = 0;
  if (!game.script.Load(PayloadReader<ScriptOpcode::Call>(p).Name("script"))) return 0;
  game.state = GameState::Script;
  return 1;
}

// Reloads the caller's script and restores its place: a Call made at position 12 resumes at 13.
// The frame is popped last, so a failed load leaves it on the stack.
int Game::ReturnFromCall() {
  if (callStack.empty()) return 0;
  const CallFrame frame = callStack.back();
  ifDepth = 0;
  // The extra zero byte ends the name even when the copied header bytes fill the whole field.
  char name[kScriptHeaderCopy + 1] = {};
  std::memcpy(name, frame.script, kScriptHeaderCopy);
  if (!script.Load(name)) return 0;
  state = GameState::Script;
  // This must follow the load, which sets the position to 0.
  script.position = static_cast<i32>(static_cast<u32>(frame.position) + 1);
  ifDepth = frame.ifDepth;
  std::memcpy(voiceArchive, frame.voiceArchive, sizeof voiceArchive);
  voiceArchive[sizeof voiceArchive - 1] = '\0';
  callStack.pop_back();
  return 1;
}

// Without a record the frame is taken from the running script; a given record is pushed unchanged.
int Game::PushCallFrame(const CallFrame* record) {
  CallFrame frame;
  if (record != nullptr) {
    frame = *record;
  } else {
    std::memcpy(frame.script, script.header, kScriptHeaderCopy);
    frame.position = script.position;
    frame.ifDepth = ifDepth;
    std::memcpy(frame.voiceArchive, voiceArchive, sizeof frame.voiceArchive);
  }
  callStack.push_back(frame);
  return 1;
}

// The label is copied with a zero byte behind it because Seek expects a terminated string. Depth
// is cleared only after the label is found, so a failed Goto changes neither depth nor position.
int Cmd_Goto(Game& game, const u8* p, u32) {
  const PayloadText text = PayloadReader<ScriptOpcode::Goto>(p).Text("label");
  std::vector<char> label(static_cast<size_t>(text.length) + 1, '\0');
  std::memcpy(label.data(), text.bytes, text.length);
  if (!game.script.Seek(0, 2, label.data())) return 0;
  game.ifDepth = 0;
  return 1;
}

// Signed comparison giving 0 or 1 in *result. The return value tells whether the operator is
// known; if not, *result stays unset.
int Compare(i32 a, i32 op, i32 b, int* result) {
  switch (static_cast<CompareOp>(op)) {
    case CompareOp::Equal:
      *result = a == b;
      return 1;
    case CompareOp::NotEqual:
      *result = a != b;
      return 1;
    case CompareOp::Less:
      *result = a < b;
      return 1;
    case CompareOp::Greater:
      *result = a > b;
      return 1;
    case CompareOp::LessEqual:
      *result = a <= b;
      return 1;
    case CompareOp::GreaterEqual:
      *result = a >= b;
      return 1;
  }
  return 0;
}

// Moves on from the position to the Else (when wanted) or EndIf that closes the
// block at the current depth, passing over nested blocks and raising and
// lowering the depth with them. 0 when the script ends first; otherwise the
// position rests on the closing command, whose opcode is returned in *closing.
int ScanToBlockEnd(Game& game, bool stopAtElse, ScriptOpcode* closing) {
  // With a starting depth of 1, a nested If raises the level to 2, its Else is passed over because
  // 2 is not 1, and its EndIf brings the level back to 1. The next EndIf, or Else when wanted,
  // ends the scan.
  const i32 mine = game.ifDepth;
  i32 level = mine;
  for (;;) {
    const ScriptCommand* c = ScanNext(game);
    if (c == nullptr) return 0;
    const ScriptOpcode op = static_cast<ScriptOpcode>(c->opcode);
    if (op == ScriptOpcode::If) {
      level = static_cast<i32>(static_cast<u32>(level) + 1);
      game.ifDepth = level;
    } else if (op == ScriptOpcode::Else && stopAtElse && level == mine) {
      *closing = op;
      return 1;
    } else if (op == ScriptOpcode::EndIf) {
      if (level == mine) {
        *closing = op;
        return 1;
      }
      level = static_cast<i32>(static_cast<u32>(level) - 1);
      game.ifDepth = level;
    }
  }
}

// With If at 10, Else at 14 and EndIf at 18, a true test goes on at 11. A false one scans to 14,
// and the dispatcher's After step then moves to 15. Without the Else the scan stops at 18 and the
// step leads to 19.
int Cmd_If(Game& game, const u8* p, u32) {
  const PayloadReader<ScriptOpcode::If> in(p);
  if (in.U32("form") != kIfForm) return 0;
  i32 a, b;
  int truth;
  if (!ReadOperand(game, in.Operand("a"), &a)) return 0;
  if (!ReadOperand(game, in.Operand("b"), &b)) return 0;
  if (!Compare(a, in.I32("op"), b, &truth)) return 0;
  const i32 mine = static_cast<i32>(static_cast<u32>(game.ifDepth) + 1);
  // The depth has to be raised before the scan, which takes it as the level of the block to close.
  game.ifDepth = mine;
  if (truth) return 1;
  // False: on to the false branch after the Else, or past the EndIf, which
  // then does not run, so the depth drops here.
  ScriptOpcode closing;
  if (!ScanToBlockEnd(game, true, &closing)) return 0;
  if (closing == ScriptOpcode::EndIf) game.ifDepth = static_cast<i32>(static_cast<u32>(mine) - 1);
  return 1;
}

// Reached at the end of a true branch: the matching EndIf runs next.
int Cmd_Else(Game& game, const u8*, u32) {
  ScriptOpcode closing;
  // The position stays on the EndIf because Else has the rule None, and running that EndIf lowers
  // the depth.
  return ScanToBlockEnd(game, false, &closing);
}

// Add, Sub and Mul wrap around in 32 bits, so 2147483647 + 1 gives -2147483648. Div truncates
// toward zero, so -7 / 2 gives -3; a zero divisor or an unknown operator fails.
int CalcApply(i32 a, i32 op, i32 b, i32* out) {
  const u32 ua = static_cast<u32>(a), ub = static_cast<u32>(b);
  switch (static_cast<CalcOp>(op)) {
    case CalcOp::Add:
      *out = static_cast<i32>(ua + ub);
      return 1;
    case CalcOp::Sub:
      *out = static_cast<i32>(ua - ub);
      return 1;
    case CalcOp::Mul:
      *out = static_cast<i32>(ua * ub);
      return 1;
    case CalcOp::Div:
      if (b == 0) return 0;
      if (a == INT32_MIN && b == -1) {
        *out = INT32_MIN;  // the one quotient that does not fit wraps to itself
        return 1;
      }
      *out = a / b;
      return 1;
  }
  return 0;
}

int Cmd_Calc(Game& game, const u8* p, u32) {
  const PayloadReader<ScriptOpcode::Calc> in(p);
  const u32 mode = in.U32("mode");
  // A mode above the combining one counts as done, before any operand is looked at.
  if (mode > kCalcCombineMode) return 1;
  const PayloadOperand target = in.Operand("dst");
  const i32 dstKind = target.kind;
  const i32 dst = target.value;
  if (dstKind != static_cast<i32>(OperandKind::Local) && dstKind != static_cast<i32>(OperandKind::Global)) return 0;
  if (dst < 0 || dst >= kFlagCount) return 0;
  i32 value;
  if (!ReadOperand(game, in.Operand("a"), &value)) return 0;
  // In the lower modes the value of "a" is stored as it is, and "b" and "op" are not read.
  if (mode == kCalcCombineMode) {
    i32 b;
    if (!ReadOperand(game, in.Operand("b"), &b)) return 0;
    if (!CalcApply(value, in.I32("op"), b, &value)) return 0;
  }
  if (dstKind == static_cast<i32>(OperandKind::Local)) {
    game.localFlags[dst] = value;
  } else {
    game.globalFlags[dst] = value;
    // Called after the store, so the new value is already in the array when the flags are saved.
    game.SaveGlobalFlags();
  }
  return 1;
}
