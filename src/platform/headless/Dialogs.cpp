// The headless text dialog and save-file chooser, answered from queues.
#include <deque>

#include "platform/Codepage.h"
#include "platform/FileDialog.h"
#include "platform/TextDialog.h"
#include "platform/headless/HeadlessDialogs.h"

namespace plat {

namespace {

// Answers leave the queues from the front, one a dialog. For files, an empty queue and a queued
// nullopt are different things that end the same way, as a cancel.
struct DialogState {
  std::deque<std::string> textAnswers;
  std::deque<std::optional<std::string>> fileAnswers;
  std::vector<headless::ToolkitDialogRecord> records;
  std::function<void(const headless::ToolkitDialogRecord&)> listener;
};

DialogState& State() {
  static DialogState state;
  return state;
}

// The record is stored first and the listener is handed the stored element, so callers must have
// filled in every field before they call this.
void Record(headless::ToolkitDialogRecord record) {
  DialogState& s = State();
  s.records.push_back(std::move(record));
  if (s.listener) s.listener(s.records.back());
}

}  // namespace

// Returns 0 only for a null out, before an answer is used or anything is recorded; otherwise the
// dialog ends as if OK was pressed.
int RunTextDialog(Window*, const TextDialogSpec& spec, std::string* out) {
  if (!out) return 0;
  DialogState& s = State();
  headless::ToolkitDialogRecord record;
  record.kind = headless::ToolkitDialogRecord::Kind::Text;
  record.title = Cp932ToUtf8(spec.title ? spec.title : "");
  record.shown = DialogTextFromCp932(spec.text ? spec.text : "");
  // With no answer queued, the opening text goes through the same conversion as a typed one.
  std::string typed = record.shown;
  if (!s.textAnswers.empty()) {
    typed = s.textAnswers.front();
    s.textAnswers.pop_front();
  }
  *out = DialogTextToCp932(typed, spec.maxBytes);
  // Converted back from the CP932 result, so the record holds what the caller received under
  // maxBytes, not the raw queued text.
  record.answer = DialogTextFromCp932(*out);
  Record(std::move(record));
  return 1;
}

// Returns 1 with a path chosen, 0 for a cancel and -1 for a null hostPath, which uses up no
// answer.
int ChooseSaveFile(Window*, const SaveFileSpec& spec, std::string* hostPath) {
  if (!hostPath) return -1;
  DialogState& s = State();
  headless::ToolkitDialogRecord record;
  record.kind = headless::ToolkitDialogRecord::Kind::SaveFile;
  record.title = Cp932ToUtf8(spec.title ? spec.title : "");
  std::optional<std::string> answer;
  if (!s.fileAnswers.empty()) {
    answer = s.fileAnswers.front();
    s.fileAnswers.pop_front();
  }
  // An empty queue, a queued nullopt and a queued empty path all cancel. hostPath keeps its old
  // content then.
  if (!answer || answer->empty()) {
    record.cancelled = true;
    Record(std::move(record));
    return 0;
  }
  *hostPath = WithDefaultExtension(*answer, spec.defaultExtension ? spec.defaultExtension : "");
  record.answer = *hostPath;
  Record(std::move(record));
  return 1;
}

namespace headless {

void QueueTextAnswer(const std::string& utf8) { State().textAnswers.push_back(utf8); }
void QueueFileAnswer(const std::optional<std::string>& hostPath) { State().fileAnswers.push_back(hostPath); }
const std::vector<ToolkitDialogRecord>& ToolkitDialogs() { return State().records; }
void SetToolkitDialogListener(std::function<void(const ToolkitDialogRecord&)> listener) { State().listener = std::move(listener); }
// Leaves the listener in place, so it goes on hearing of dialogs after a reset.
void ResetToolkitDialogs() {
  DialogState& s = State();
  s.textAnswers.clear();
  s.fileAnswers.clear();
  s.records.clear();
}

}  // namespace headless

}  // namespace plat
