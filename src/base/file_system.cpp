#include "base/file_system.h"

FileResult<FileKind> KindOfMissing(bool nameIsThere) {
  if (!nameIsThere) return {FileKind::kNothing, {}};
  // Replacing a link to nothing would lose the link, and following it would
  // create a file wherever it points.
  return {FileKind::kOther, Refused(FileRefusal::kDanglingLink)};
}
