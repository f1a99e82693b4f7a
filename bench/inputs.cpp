/*
 * Builds the benchmark inputs in memory and writes them to disk. The plain text depends only on
 * the counts passed in. The scrambled configuration is made from the plain one, so both keep the
 * same line order.
 */
#include "inputs.h"

#include <cstdio>
#include <sstream>

#include "base/file_system.h"
#include "base/stream_text.h"
#include "tables/scramble.h"

std::string ToDoText(std::size_t rows, std::size_t listedKinds) {
  std::string text;
  // A row takes at most 41 bytes with its line feed.
  text.reserve(rows * 42 + listedKinds * 8 + 16);
  if (listedKinds > 0) {
    text += "start\n";
    for (std::size_t k = 1; k <= listedKinds; ++k) {
      text += "kind" + std::to_string(k) + (k < listedKinds ? "," : "\n");
    }
  }
  char line[96];
  for (std::size_t i = 0; i < rows; ++i) {
    // The remainders bound the width: row 1000000 is app000000 again, and n stays below the buffer
    // size.
    int n = std::snprintf(line, sizeof line, "app%06zu,default,size %zu,rate %zu,mode %zu\n",
                          i % 1000000, i % 97, i % 31, i % 7);
    text.append(line, static_cast<std::size_t>(n));
  }
  return text;
}

std::string OneApplicationToDo() {
  return "start\ntrue\ntrue,default,a 1\n";
}

std::string PlainConfigText(std::size_t kinds) {
  std::ostringstream text;
  text << "Definition,true,variant,program,a\ntrue,default,/bin/true,-a\n";
  // Three lines per kind after the two for true: 333 kinds give 1001 lines.
  for (std::size_t k = 0; k < kinds; ++k) {
    text << "Definition,app" << k << ",variant,program,size,rate,mode,level,speed,depth\n";
    text << "app" << k << ",default,/opt/app" << k << ",-s,-r,--mode=,-l,--,-d\n";
    text << "app" << k << ",fast,/opt/app" << k << "f,--size=,-r,-m,-l,-x,-d\n";
  }
  return text.str();
}

std::string ConfigText(std::size_t kinds) {
  std::istringstream plain(PlainConfigText(kinds));
  std::string stored;
  std::string line;
  while (std::getline(plain, line)) {
    // getline has dropped the LF, so the line end added below stays unscrambled.
    ScrambleLine(&line);
    stored += line + "\r\n";
  }
  return stored;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  FileHandle file = OpenFile(path, "w").value;
  if (!file) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  // Closing comes first in the expression, so a short write still closes the file, and a failure
  // at close also gives false.
  return !CloseChecked(std::move(file)).failed() && written;
}
