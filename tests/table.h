// The reading of the tests' tables, tests/transcripts.txt and
// tests/conditions.txt, for the tests and the fuzzer.
#ifndef PURCHASE_TESTS_TABLE_H
#define PURCHASE_TESTS_TABLE_H

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// The text that an escaped string stands for, as the tables and C string
// literals write it: \n, \r, \t, \v, \f and \xHH, and a backslash before
// any other character for that character.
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

// The lines of a table, but for its comments and empty lines, each as its
// fields separated by tabs, padded with empty ones to `count`. A table
// that cannot be read, or a line of more fields than that or of fewer than
// `least`, throws: every test that reads the table fails.
inline std::vector<std::vector<std::string>> tableRows(const char* path, std::size_t least,
                                                       std::size_t count) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream table(path);
  if (!table) {
    throw std::runtime_error(std::string(path) + " cannot be read");
  }
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
      const std::size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) {
        break;
      }
      start = tab + 1;
    }
    if (fields.size() < least || fields.size() > count) {
      throw std::runtime_error(std::string(path) + ": a line of " + std::to_string(fields.size()) +
                               " fields: " + line);
    }
    fields.resize(count);
    rows.push_back(std::move(fields));
  }
  return rows;
}

// `text` with every `mark` in it replaced by `with`.
inline std::string filledIn(std::string text, const std::string& mark, const std::string& with) {
  for (std::size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += with.size()) {
    text.replace(at, mark.size(), with);
  }
  return text;
}

// A run on a pipe, a line of tests/transcripts.txt with its texts unescaped.
struct Transcript {
  std::string name;
  std::string input;
  std::string out;  // after the banner and its two line feeds
  std::string err;  // with {program} for the program's name
  int status;
  std::string premise;  // what the row was chosen for, where it was
};

inline std::vector<Transcript> readTranscripts(const char* path) {
  std::vector<Transcript> rows;
  for (const auto& fields : tableRows(path, 5, 6)) {
    rows.push_back({fields[0], unescaped(fields[1]), unescaped(fields[2]), unescaped(fields[3]),
                    std::stoi(fields[4]), fields[5]});
  }
  return rows;
}

// The transcript of that name among `rows`, or none.
inline const Transcript* findTranscript(const std::vector<Transcript>& rows,
                                        const std::string& name) {
  for (const Transcript& row : rows) {
    if (row.name == name) {
      return &row;
    }
  }
  return nullptr;
}

// The line on standard error that tests/conditions.txt gives for the
// condition `name`, with `program` and `reason` put in; it throws where
// the table has no such condition.
inline std::string conditionMessage(const char* path, const std::string& name,
                                    const std::string& program, const std::string& reason = "") {
  for (const auto& fields : tableRows(path, 2, 2)) {
    if (fields[0] == name) {
      return filledIn(filledIn(unescaped(fields[1]), "{program}", program), "{reason}", reason);
    }
  }
  throw std::runtime_error(std::string(path) + " has no condition " + name);
}

#endif  // PURCHASE_TESTS_TABLE_H
