// One shown message, as the message window pages it and the history keeps it.
#pragma once
#include <string>

#include "platform/Types.h"

struct MessageRecord {
  std::string text;          // code page 932 with the in-text escapes; empty = none
  i32 readIndex = 0;         // read-mark number in the current script
  std::string name;          // speaker name, empty = none
  i32 character = 0;         // character slot 0..19 (voice settings)
  std::string voiceArchive;  // empty without a voice
  i32 voiceNumber = 0;       // entry in the voice archive, -1 = no voice

  // Copies every field. 0 for a null destination or source, or when memory runs out.
  static int CopyFrom(MessageRecord* destination, const MessageRecord* source);
  // Empties the strings and zeroes the numbers.
  void Clear();
};
