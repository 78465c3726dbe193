/*
 * Puts itself in as the buffer of a stream, gathers the text written there, and on release
 * restores the former buffer and writes the text in the chosen form. heldFormFor picks that form
 * from a line of input and inHeldForm rewrites the text line by line. A release happens once;
 * later calls return without effect.
 */
#include "frontend/held_output.h"

#include "frontend/uci_tokens.h"

namespace kest {
namespace {

// xboard takes a line holding this for an engine that failed to start.
constexpr std::string_view XBOARD_START_FAILURE = "not found";

}  // namespace

HeldForm heldFormFor(std::string_view firstLine) {
  if (firstLine == "xboard") return HeldForm::XboardComments;
  if (isUciHandshake(firstLine)) return HeldForm::UciInfoStrings;
  return HeldForm::AsPrinted;
}

std::string inHeldForm(std::string_view text, HeldForm form) {
  if (form == HeldForm::AsPrinted) return std::string(text);
  const std::string_view prefix = form == HeldForm::XboardComments ? "# " : "info string ";
  std::string out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const bool finished = end != std::string_view::npos;
    const std::string_view line = text.substr(0, end);
    // With "a\n\nb" as XboardComments the passes see "a", an empty line and "b", which gives "#
    // a\n# b" with no newline at the end.
    text.remove_prefix(finished ? end + 1 : text.size());
    if (line.empty()) continue;
    if (form == HeldForm::XboardComments && line.find(XBOARD_START_FAILURE) != std::string_view::npos)
      continue;
    out.append(prefix).append(line);
    if (finished) out += '\n';
  }
  return out;
}

HeldOutput::HeldOutput(std::ostream& stream, bool hold)
    : stream_(stream), target_(stream.rdbuf()), holding_(hold) {
  if (holding_) stream_.rdbuf(this);
}

HeldOutput::~HeldOutput() {
  release(HeldForm::AsPrinted);
  stream_.flush();
}

void HeldOutput::release(HeldForm form) {
  if (!holding_) return;
  holding_ = false;
  // The former buffer must be back before the insertion below, or the text would land in held_
  // again.
  stream_.rdbuf(target_);
  stream_ << inHeldForm(held_, form);
  stream_.flush();
  held_.clear();
}

HeldOutput::int_type HeldOutput::overflow(int_type c) {
  // No put area is set, so single characters arrive here; eof carries none, and not_eof reports
  // success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  held_ += traits_type::to_char_type(c);
  return c;
}

std::streamsize HeldOutput::xsputn(const char* s, std::streamsize n) {
  held_.append(s, static_cast<std::size_t>(n));
  return n;
}

}  // namespace kest
