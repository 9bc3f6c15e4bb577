// Writes into the table of transcripts the figures that the dialogue as
// built prints, for a change of the rate or of the rounding: each row's
// price, tax and total become the build's, and nothing else of the table
// changes. A row whose run differs in more than its figures, such as in its
// wording or its message, is left as it is and named, for a hand to mend;
// then the exit status is 1. The result is for review with `git diff`.
//
//   update_transcripts TRANSCRIPTS
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue.h"
#include "table.h"

namespace {

// The run's output after the banner and its two line feeds, as the
// table's third field holds it, and its message.
struct Printed {
  std::string out;
  std::string err;
};

Printed printedFor(const std::string& input) {
  const purchase::Settings settings{"", true};
  std::istringstream in(input);
  std::ostringstream out;
  const purchase::Outcome outcome = purchase::runDialogue(settings, in, out);
  return {out.str().substr(2), outcome.error ? "{program}: " + *outcome.error + "\n" : ""};
}

// `field`, as the table writes it, with each of its amounts replaced by
// those of `figures` in turn; empty where it has other amounts.
std::string withFigures(const std::string& field, const std::vector<std::string>& old,
                        const std::vector<std::string>& figures) {
  std::string written = field;
  std::size_t at = 0;
  for (std::size_t i = 0; i < old.size(); ++i) {
    // An amount ends its line, written in the table as \n.
    at = written.find(old[i] + "\\n", at);
    if (at == std::string::npos) {
      return "";
    }
    written.replace(at, old[i].size(), figures[i]);
    at += figures[i].size();
  }
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: update_transcripts TRANSCRIPTS\n";
    return 2;
  }
  const char* path = argv[1];
  std::ifstream table(path);
  if (!table) {
    std::cerr << "update_transcripts: " << path << " cannot be read\n";
    return 1;
  }
  std::string updated;
  int changed = 0;
  int unmatched = 0;
  for (std::string line; std::getline(table, line);) {
    updated += line + "\n";
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::vector<std::string> fields = fieldsOf(line);
    if (fields.size() < 5) {
      std::cerr << "update_transcripts: " << path << ": a line of " << fields.size()
                << " fields: " << line << "\n";
      return 1;
    }
    const Printed printed = printedFor(unescaped(fields[1]));
    const std::string out = unescaped(fields[2]);
    if (out == printed.out && unescaped(fields[3]) == printed.err) {
      continue;
    }
    const std::vector<std::string> old = amounts(out);
    const std::vector<std::string> figures = amounts(printed.out);
    const std::string written =
        old.size() == figures.size() ? withFigures(fields[2], old, figures) : std::string();
    if (written.empty() || unescaped(written) != printed.out ||
        unescaped(fields[3]) != printed.err) {
      std::cerr << "update_transcripts: " << fields[0]
                << ": the build prints more than other figures; left as it is\n";
      ++unmatched;
      continue;
    }
    fields[2] = written;
    std::string row = fields[0];
    for (std::size_t i = 1; i < fields.size(); ++i) {
      row += "\t" + fields[i];
    }
    updated.resize(updated.size() - line.size() - 1);
    updated += row + "\n";
    ++changed;
  }
  table.close();
  if (changed > 0) {
    // Whole or not at all: a new file put in the table's place.
    const std::string next = std::string(path) + ".new";
    std::ofstream file(next, std::ios::binary);
    file << updated;
    file.close();
    if (!file || std::rename(next.c_str(), path) != 0) {
      std::cerr << "update_transcripts: " << path << " cannot be written\n";
      std::remove(next.c_str());
      return 1;
    }
  }
  std::cout << path << ": the figures of " << changed << (changed == 1 ? " row" : " rows")
            << " written in" << (changed > 0 ? "; review them with git diff" : "") << "\n";
  return unmatched > 0 ? 1 : 0;
}
