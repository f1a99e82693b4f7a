#include "tables/raw_lines.h"

#include "base/stream_text.h"
#include "tables/byte_masks.h"

bool ReadRawLine(RawLineReader* reader, std::string* line) {
  line->clear();
  bool any = false;
  // A line longer than a piece comes in pieces; the last ends at its line
  // feed or at the data's end.
  while (std::optional<LinePiece> piece = NextPiece(&reader->scan)) {
    any = true;
    line->append(piece->text.data(), piece->text.size());
    if (piece->endsLine) break;
  }
  return any;
}

RawLineReader StartRawLines(std::FILE* file) {
  return {StartLineReader(file)};
}

FileError ReadRawLines(std::FILE* file, std::vector<std::string>* lines) {
  RawLineReader reader = StartRawLines(file);
  // Each line is read into a string of its own and moved into the list, so
  // that no line is held twice.
  std::string line;
  while (ReadRawLine(&reader, &line)) lines->push_back(std::move(line));
  return std::ferror(file) ? LastStreamError() : FileError{};
}

std::vector<std::string> RawLinesOf(std::string_view bytes) {
  // As the block reader reads them: the data ends at a Ctrl-Z.
  bytes = bytes.substr(0, bytes.find(kCtrlZByte));
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (std::size_t pos = 0; pos < bytes.size();) {
    LineExtent extent = FindLine(bytes.data() + pos, bytes.size() - pos);
    line.append(bytes.data() + pos, extent.size);
    open = !extent.endsLine();
    pos += extent.advance;
    if (!open) {
      lines.push_back(std::move(line));
      line.clear();
    }
  }
  if (open) lines.push_back(std::move(line));
  return lines;
}
