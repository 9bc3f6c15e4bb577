// The text that an escaped string stands for, as tests/transcripts.txt and
// C string literals write it: \n, \r, \t, \v, \f and \xHH, and a backslash
// before any other character for that character. The process tests read
// the transcripts with it.
#ifndef PURCHASE_TESTS_UNESCAPED_H
#define PURCHASE_TESTS_UNESCAPED_H

#include <string>

inline std::string unescaped(const std::string& text) {
  std::string plain;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\\' || at + 1 == text.size()) {
      plain += text[at];
      continue;
    }
    const char next = text[++at];
    if (next == 'x' && at + 2 < text.size()) {
      plain += static_cast<char>(std::stoi(text.substr(at + 1, 2), nullptr, 16));
      at += 2;
    } else {
      const std::string from = "nrtvf";
      const std::string to = "\n\r\t\v\f";
      const auto which = from.find(next);
      plain += which == std::string::npos ? next : to[which];
    }
  }
  return plain;
}

#endif  // PURCHASE_TESTS_UNESCAPED_H
