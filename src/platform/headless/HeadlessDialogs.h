// The headless text dialog and save-file chooser: answered from a list given
// in advance instead of shown, and recorded (tvn play prints them).
//
// The text dialog takes the next text answer: it is closed as with OK with
// that text (UTF-8, LF or CR LF line ends); with none left, with the text it
// was opened with. The file chooser takes the next file answer: a host path,
// or none for a cancel; with none left, it is cancelled.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat::headless {

struct ToolkitDialogRecord {
  enum class Kind { Text, SaveFile } kind = Kind::Text;
  std::string title;   // UTF-8
  std::string shown;   // UTF-8: the text it opened with (text dialog)
  std::string answer;  // UTF-8: the text it closed with, or the chosen path
  bool cancelled = false;
};

void QueueTextAnswer(const std::string& utf8);
void QueueFileAnswer(const std::optional<std::string>& hostPath);  // nullopt: cancel
const std::vector<ToolkitDialogRecord>& ToolkitDialogs();
// Called for every dialog as it closes.
void SetToolkitDialogListener(std::function<void(const ToolkitDialogRecord&)> listener);
// Forgets the queued answers and the records.
void ResetToolkitDialogs();

}  // namespace plat::headless
