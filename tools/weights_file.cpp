#include "tools/weights_file.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace kest {

namespace {

constexpr std::string_view FIELD_MARK = "// field ";
constexpr std::string_view RECORD_START = "inline constexpr FullWeights FULL_WEIGHTS";

// Reads the pairs "{mg, eg}," of one line into `to`, counting them in `n`.
bool readPairs(std::string_view line, FullWeights& to, int offset, int size, int& n) {
  std::size_t i = 0;
  while ((i = line.find('{', i)) != std::string_view::npos) {
    const std::size_t close = line.find('}', i);
    if (close == std::string_view::npos || n >= size) return false;
    const std::string pair(line.substr(i + 1, close - i - 1));
    char* end = nullptr;
    const long mg = std::strtol(pair.c_str(), &end, 10);
    if (end == pair.c_str() || *end != ',') return false;
    const char* egText = end + 1;
    const long eg = std::strtol(egText, &end, 10);
    if (end == egText) return false;
    while (*end == ' ') ++end;
    if (*end != '\0') return false;
    to.w[static_cast<std::size_t>(offset + n)] = Weight{static_cast<int>(mg), static_cast<int>(eg)};
    ++n;
    i = close + 1;
  }
  return true;
}

}  // namespace

void writeWeightsFile(std::ostream& out, const FullWeights& weights, std::string_view provenance) {
  out << "#pragma once\n"
         "// The weights of the full-strength evaluation, each {middle game, end game}\n"
         "// in centipawns, in the fields of search/full_evaluation_layout.h. Written\n"
         "// by kest-tune (tools/README.md); do not edit by hand.\n";
  // The provenance in comment lines of at most 78 characters, broken at
  // blanks, each of its lines starting a comment line.
  std::istringstream lines{std::string(provenance)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string text;
    for (std::string word; words >> word;) {
      if (!text.empty() && text.size() + 1 + word.size() > 75) {
        out << "// " << text << '\n';
        text.clear();
      }
      text += (text.empty() ? "" : " ") + word;
    }
    if (!text.empty()) out << "// " << text << '\n';
  }
  out << "\n#include \"search/full_evaluation_layout.h\"\n\nnamespace kest {\n\n// clang-format off\n"
      << RECORD_START << "{{{\n";
  for (std::size_t f = 0; f < FIELD_SHAPES.size(); ++f) {
    out << "    " << FIELD_MARK << FIELD_SHAPES[f].name << '\n';
    const int offset = FIELD_OFFSETS[f];
    for (int i = 0; i < FIELD_SHAPES[f].count; ++i) {
      const Weight& x = weights.w[static_cast<std::size_t>(offset + i)];
      out << (i % 8 == 0 ? "    " : " ") << '{' << x.mg << ", " << x.eg << "},";
      if (i % 8 == 7 || i + 1 == FIELD_SHAPES[f].count) out << '\n';
    }
  }
  out << "}}};\n// clang-format on\n\n}  // namespace kest\n";
}

Result<FullWeights> readWeightsFile(std::istream& in) {
  FullWeights weights;
  std::string line;
  bool started = false;
  while (!started && std::getline(in, line)) started = line.find(RECORD_START) != std::string::npos;
  if (!started) return failure("no FULL_WEIGHTS record in the weights file");

  std::size_t field = 0;
  int n = 0;
  bool inField = false;
  while (std::getline(in, line)) {
    const std::size_t text = line.find_first_not_of(' ');
    const std::string_view rest =
        text == std::string::npos ? std::string_view{} : std::string_view(line).substr(text);
    if (rest.starts_with("}}};")) break;
    if (rest.starts_with(FIELD_MARK)) {
      if (inField && n != FIELD_SHAPES[field].count)
        return failure("field " + std::string(FIELD_SHAPES[field].name) + " has " + std::to_string(n) +
                       " weights, not " + std::to_string(FIELD_SHAPES[field].count));
      if (inField) ++field;
      const std::string_view name = rest.substr(FIELD_MARK.size());
      if (field >= FIELD_SHAPES.size() || name != FIELD_SHAPES[field].name)
        return failure("unexpected field " + std::string(name));
      inField = true;
      n = 0;
      continue;
    }
    if (rest.empty()) continue;
    if (!inField || !readPairs(rest, weights, FIELD_OFFSETS[field], FIELD_SHAPES[field].count, n))
      return failure("malformed weights line: " + line);
  }
  if (!inField || field + 1 != FIELD_SHAPES.size() || n != FIELD_SHAPES[field].count)
    return failure("the weights file ends before its last field is complete");
  return weights;
}

}  // namespace kest
