#include "launch/command_line.h"

namespace {

bool IsSeparator(char c) {
  return c == ' ' || c == '\t';
}

// The state of the split between two characters.
struct Splitter {
  std::vector<std::string> args;
  std::string current;
  bool inArgument = false;  // an argument has begun, possibly an empty one ("")
  bool inQuotes = false;
};

void EndArgument(Splitter* s) {
  if (!s->inArgument) return;
  s->args.push_back(std::move(s->current));
  s->current.clear();
  s->inArgument = false;
}

// A run of backslashes starting at pos; returns the position after what it used.
std::size_t TakeBackslashes(std::string_view text, std::size_t pos, Splitter* s) {
  std::size_t end = text.find_first_not_of('\\', pos);
  if (end == std::string_view::npos) end = text.size();
  std::size_t count = end - pos;
  if (end == text.size() || text[end] != '"') {
    s->current.append(count, '\\');
    return end;
  }
  s->current.append(count / 2, '\\');
  if (count % 2 == 0) return end;  // the quote that follows delimits
  s->current.push_back('"');
  return end + 1;
}

// An unescaped double quote at pos; returns the position after what it used.
std::size_t TakeQuote(std::string_view text, std::size_t pos, Splitter* s) {
  if (!s->inQuotes) {
    s->inQuotes = true;
    return pos + 1;
  }
  s->inQuotes = false;
  if (pos + 1 < text.size() && text[pos + 1] == '"') {
    s->current.push_back('"');
    return pos + 2;
  }
  return pos + 1;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view parameters) {
  Splitter s;
  std::size_t pos = 0;
  while (pos < parameters.size()) {
    char c = parameters[pos];
    if (IsSeparator(c) && !s.inQuotes) {
      EndArgument(&s);
      ++pos;
      continue;
    }
    s.inArgument = true;
    if (c == '\\') {
      pos = TakeBackslashes(parameters, pos, &s);
    } else if (c == '"') {
      pos = TakeQuote(parameters, pos, &s);
    } else {
      s.current.push_back(c);
      ++pos;
    }
  }
  EndArgument(&s);
  return s.args;
}
