// The reading of the tests' tables, tests/transcripts.txt and
// tests/conditions.txt, for the tests and the fuzzer.
#ifndef PURCHASE_TESTS_TABLE_H
#define PURCHASE_TESTS_TABLE_H

#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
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

// The fields of a line of a table, separated by tabs.
inline std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) {
      return fields;
    }
    start = tab + 1;
  }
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
    std::vector<std::string> fields = fieldsOf(line);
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

// Where each amount of a summary is in `text`: the numbers with two
// decimals, such as 5.00, -3.24 or 100000000000000000000.00, that end a
// line, found by their form so that no line's wording is restated here.
// Each is a position and a length.
inline std::vector<std::pair<std::size_t, std::size_t>> amountsAt(const std::string& text) {
  const auto digit = [&](std::size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
  };
  std::vector<std::pair<std::size_t, std::size_t>> found;
  for (std::size_t point = 1; (point = text.find('.', point)) != std::string::npos; ++point) {
    if (!digit(point - 1) || !digit(point + 1) || !digit(point + 2) || point + 3 >= text.size() ||
        text[point + 3] != '\n') {
      continue;
    }
    std::size_t start = point - 1;
    while (start > 0 && digit(start - 1)) {
      --start;
    }
    if (start > 0 && text[start - 1] == '-') {
      --start;
    }
    found.emplace_back(start, point + 3 - start);
  }
  return found;
}

// The amounts of a summary in `text`, in order, as printed.
inline std::vector<std::string> amounts(const std::string& text) {
  std::vector<std::string> shown;
  for (const auto& [at, length] : amountsAt(text)) {
    shown.push_back(text.substr(at, length));
  }
  return shown;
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
