#include "launch/program_format.h"

#include <optional>

namespace {

constexpr std::string_view kElfMagic = "\x7f"
                                       "ELF";
constexpr unsigned char kClass32 = 1;
constexpr unsigned char kClass64 = 2;
constexpr unsigned char kLittleEndian = 1;
constexpr std::uint16_t kTypeExecutable = 2;  // ET_EXEC
constexpr std::uint16_t kTypeShared = 3;      // ET_DYN: a position-independent program too
constexpr std::uint16_t kMachine386 = 3;
constexpr std::uint16_t kMachineArm = 40;
constexpr std::uint16_t kMachineX86_64 = 62;
constexpr std::uint16_t kMachineAArch64 = 183;
// The most bytes of program headers the loader reads.
constexpr std::uint64_t kMostProgramHeaderBytes = 65536;

// Where a class puts the fields the loader checks, and how big its program
// header is.
struct ElfLayout {
  std::size_t headerSize;
  std::size_t phoff;
  std::size_t phoffSize;
  std::size_t phentsize;
  std::size_t phnum;
  std::uint16_t programHeaderSize;
};

constexpr ElfLayout kLayout32{52, 28, 4, 42, 44, 32};
constexpr ElfLayout kLayout64{64, 32, 8, 54, 56, 56};

// The head as the kernel holds it: its first kProgramHeadBytes, the rest of
// the buffer zeros.
std::string Padded(std::string_view head) {
  std::string buffer(head.substr(0, kProgramHeadBytes));
  buffer.resize(kProgramHeadBytes, '\0');
  return buffer;
}

// The unsigned number of size bytes at offset, in the byte order data.
std::uint64_t Number(std::string_view bytes, std::size_t offset, std::size_t size,
                     unsigned char data) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    std::size_t at = data == kLittleEndian ? offset + size - 1 - i : offset + i;
    value = (value << 8) | static_cast<unsigned char>(bytes[at]);
  }
  return value;
}

// Whether the machine runs ELF programs of class and e_machine: its own, and
// those of the 32-bit machine it carries along.
bool RunsElf(const ElfMachine& machine, unsigned char elfClass, std::uint16_t elfMachine) {
  if (elfClass == machine.elfClass && elfMachine == machine.machine) return true;
  if (machine.elfClass != kClass64 || elfClass != kClass32) return false;
  if (machine.machine == kMachineX86_64) {
    return elfMachine == kMachine386 || elfMachine == kMachineX86_64;
  }
  return machine.machine == kMachineAArch64 && elfMachine == kMachineArm;
}

ProgramForm ElfForm(const std::string& header, std::uint64_t fileSize,
                    const ElfMachine& machine) {
  const unsigned char elfClass = static_cast<unsigned char>(header[4]);
  const unsigned char data = static_cast<unsigned char>(header[5]);
  if (elfClass != kClass32 && elfClass != kClass64) return ProgramForm::kDamagedProgram;
  const ElfLayout& layout = elfClass == kClass32 ? kLayout32 : kLayout64;
  // The kernel reads a header that the file cuts as zeros: nothing it takes.
  if (fileSize < layout.headerSize) return ProgramForm::kDamagedProgram;
  const std::uint16_t elfMachine = static_cast<std::uint16_t>(Number(header, 18, 2, data));
  if (machine.machine != 0 &&
      (data != machine.data || !RunsElf(machine, elfClass, elfMachine))) {
    return ProgramForm::kForeignProgram;
  }
  const std::uint16_t type = static_cast<std::uint16_t>(Number(header, 16, 2, data));
  if (type != kTypeExecutable && type != kTypeShared) return ProgramForm::kDamagedProgram;
  if (Number(header, layout.phentsize, 2, data) != layout.programHeaderSize) {
    return ProgramForm::kDamagedProgram;
  }
  const std::uint64_t headerBytes = Number(header, layout.phnum, 2, data) * layout.programHeaderSize;
  if (headerBytes == 0 || headerBytes > kMostProgramHeaderBytes) return ProgramForm::kDamagedProgram;
  // The loader reads them whole, from where the header says they are.
  const std::uint64_t offset = Number(header, layout.phoff, layout.phoffSize, data);
  if (offset > fileSize || headerBytes > fileSize - offset) return ProgramForm::kDamagedProgram;
  return ProgramForm::kProgram;
}

bool IsSpaceOrTab(char c) {
  return c == ' ' || c == '\t';
}

bool IsTerminator(char c) {
  return IsSpaceOrTab(c) || c == '\0';
}

// The interpreter that a "#!" line names, by the rules of the kernel's
// script loader; nothing when it names none, or one that the buffer cuts.
std::optional<std::string> Interpreter(const std::string& buffer) {
  const std::size_t bufferEnd = buffer.size() - 1;
  std::size_t lineEnd = buffer.find('\n');
  if (lineEnd == std::string::npos) {
    // Without a line end the name must end inside the buffer, else it may
    // be cut.
    std::size_t name = buffer.find_first_not_of(" \t", 2);
    if (name == std::string::npos || name >= bufferEnd) return std::nullopt;
    std::size_t end = name;
    while (end < bufferEnd && !IsTerminator(buffer[end])) ++end;
    if (end == bufferEnd) return std::nullopt;
    lineEnd = bufferEnd;
  }
  std::size_t name = 2;
  while (name < lineEnd && IsSpaceOrTab(buffer[name])) ++name;
  std::size_t end = name;
  while (end < lineEnd && !IsTerminator(buffer[end])) ++end;
  if (end == name) return std::nullopt;
  return buffer.substr(name, end - name);
}

}  // namespace

ElfMachine ElfMachineOf(std::string_view head) {
  const std::string header = Padded(head);
  if (!head.starts_with(kElfMagic)) return {};
  const unsigned char data = static_cast<unsigned char>(header[5]);
  return {static_cast<unsigned char>(header[4]), data,
          static_cast<std::uint16_t>(Number(header, 18, 2, data))};
}

ProgramKind ProgramKindOf(std::string_view head, std::uint64_t fileSize,
                          const ElfMachine& machine) {
  const std::string buffer = Padded(head);
  if (buffer.starts_with(kElfMagic)) return {ElfForm(buffer, fileSize, machine), ""};
  if (buffer.starts_with("#!")) {
    if (std::optional<std::string> interpreter = Interpreter(buffer)) {
      return {ProgramForm::kScript, *interpreter};
    }
  }
  return {ProgramForm::kNotAProgram, ""};
}

std::optional<std::string> ElfInterpreterOf(std::string_view bytes) {
  constexpr std::uint64_t kInterpreterType = 3;  // PT_INTERP
  if (bytes.size() <= 5 || !bytes.starts_with(kElfMagic)) return std::nullopt;
  const bool wide = bytes[4] == static_cast<char>(kClass64);
  const unsigned char data = static_cast<unsigned char>(bytes[5]);
  const ElfLayout& layout = wide ? kLayout64 : kLayout32;
  if (bytes.size() < layout.headerSize) return std::nullopt;
  const std::size_t fieldSize = wide ? 8 : 4;
  // Where p_offset and p_filesz stand in a program header of the class.
  const std::size_t offsetAt = wide ? 8 : 4;
  const std::size_t sizeAt = wide ? 32 : 16;
  const std::uint64_t first = Number(bytes, layout.phoff, layout.phoffSize, data);
  const std::uint64_t count = Number(bytes, layout.phnum, 2, data);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t at = first + i * layout.programHeaderSize;
    if (at > bytes.size() || bytes.size() - at < layout.programHeaderSize) return std::nullopt;
    const std::size_t header = static_cast<std::size_t>(at);
    if (Number(bytes, header, 4, data) != kInterpreterType) continue;
    const std::uint64_t offset = Number(bytes, header + offsetAt, fieldSize, data);
    const std::uint64_t size = Number(bytes, header + sizeAt, fieldSize, data);
    // The kernel takes a name that ends in its terminating null only.
    if (size < 2 || offset > bytes.size() || size > bytes.size() - offset) return std::nullopt;
    std::string_view name =
        bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    if (name.back() != '\0') return std::nullopt;
    return std::string(name.substr(0, name.find('\0')));
  }
  return std::nullopt;
}

std::string_view ProgramFormProblem(ProgramForm form) {
  switch (form) {
    case ProgramForm::kProgram:
    case ProgramForm::kScript:
      return "";
    case ProgramForm::kNotAProgram:
      return "neither a program of this machine nor a script whose first line names its "
             "interpreter with '#!'";
    case ProgramForm::kForeignProgram:
      return "a program for another kind of machine";
    case ProgramForm::kDamagedProgram:
      return "a damaged program file";
  }
  return "";
}
