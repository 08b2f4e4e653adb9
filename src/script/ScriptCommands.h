// Handlers of the script commands. Each takes the game, a private copy of the
// command's payload (already checked to hold every field it reads) and its size,
// and returns 1 on success, 0 when the script fails.
#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"
#include "script/ScriptOpcode.h"

class Game;
struct ConfigRecord;

int RunCommand(Game& game, ScriptOpcode op, const u8* payload, u32 size);
// The picture and transition commands; -1 when op is not one of them.
int RunPictureCommand(Game& game, ScriptOpcode op, const u8* payload, u32 size);
// The message, choice, sound, wait and system commands.
int RunStoryCommand(Game& game, ScriptOpcode op, const u8* payload, u32 size);

// A value by operand kind: a literal, a local or a global flag (index 0..255).
int ReadOperand(Game& game, PayloadOperand operand, i32* out);
int LocalFlagIndex(i32 index);

int Cmd_Jump(Game& game, const u8* payload, u32 size);
int Cmd_Call(Game& game, const u8* payload, u32 size);
int Cmd_Goto(Game& game, const u8* payload, u32 size);
int Cmd_If(Game& game, const u8* payload, u32 size);
int Cmd_Else(Game& game, const u8* payload, u32 size);
int Cmd_Calc(Game& game, const u8* payload, u32 size);

int Cmd_LoadSprite(Game& game, const u8* payload, u32 size);
int Cmd_RemoveSprite(Game& game, const u8* payload, u32 size);
int Cmd_LoadBackground(Game& game, const u8* payload, u32 size);
int Cmd_ClearBackground(Game& game, const u8* payload, u32 size);
int Cmd_LoadPicture(Game& game, const u8* payload, u32 size);
int Cmd_Transition(Game& game, const u8* payload, u32 size);
int Cmd_MoveSprite(Game& game, const u8* payload, u32 size);
int Cmd_RuleTransition(Game& game, const u8* payload, u32 size);
int Cmd_SpecialTransition(Game& game, const u8* payload, u32 size);

// Copies a name of `length` bytes from a payload into a 256-byte field,
// terminated; 0 when it does not fit (256 bytes or more).
int CopyName(const u8* bytes, u32 length, char (&field)[256]);
inline int CopyName(const PayloadText& text, char (&field)[256]) { return CopyName(text.bytes, text.length, field); }

// The auto-play deadline of a message of `textLength` bytes on the 31-bit
// clock: (textLength / 4 / k + 2) seconds from now, k = 18, 8, 4 for the auto
// speeds 0, 1, 2; speed 3 waits for nothing (0); any other speed is taken as
// (and set to) 1.
i32 AutoPlayDeadline(ConfigRecord& config, u32 textLength);
// The choices of a Select payload: each run of bytes before a backslash-zero
// pair, searched byte by byte; bytes after the last pair are not a choice.
std::vector<std::string> SplitChoices(const u8* bytes, u32 length);
