// What the kernel makes of a file that it is asked to execute, from the
// file's first bytes, as Linux's execve decides it: an ELF program of the
// machine's own format, a "#!" script, or something it refuses with
// ENOEXEC. Pure functions, so that the rules can be tested on every
// platform; the POSIX start reads the bytes and looks the interpreter up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The bytes of a file that execve looks at (BINPRM_BUF_SIZE): a "#!" line
// longer than this is cut here.
inline constexpr std::size_t kProgramHeadBytes = 256;

// The ELF format of the programs a machine runs, as its own executable has
// it: EI_CLASS (1: 32 bits, 2: 64 bits), EI_DATA (1: little endian, 2: big
// endian) and e_machine. machine 0 stands for a machine that cannot be told,
// whose every ELF format is taken as its own.
struct ElfMachine {
  unsigned char elfClass = 0;
  unsigned char data = 0;
  std::uint16_t machine = 0;
};

// The machine whose ELF header is head (the first bytes of a program it
// runs); machine 0 when head is no ELF header.
ElfMachine ElfMachineOf(std::string_view head);

enum class ProgramForm {
  kProgram,         // an ELF program that the machine runs
  kScript,          // a "#!" script: the interpreter runs it
  kNotAProgram,     // neither an ELF program nor a script with an interpreter
  kForeignProgram,  // an ELF program of another machine
  kDamagedProgram,  // an ELF file of the machine that no loader takes
};

struct ProgramKind {
  ProgramForm form = ProgramForm::kNotAProgram;
  std::string interpreter;  // for kScript: the path its "#!" line names
};

// What execve makes of a file of fileSize bytes whose first bytes are head
// (at most kProgramHeadBytes are looked at) on machine. The header's checks
// are those of the kernel's ELF loader that fail with ENOEXEC: its class,
// byte order and machine, its type (a program or a shared object), the size
// and number of its program headers and that they lie inside the file. On
// x86-64 a 32-bit x86 program runs too, and on AArch64 a 32-bit ARM one.
ProgramKind ProgramKindOf(std::string_view head, std::uint64_t fileSize, const ElfMachine& machine);

// The bytes of an ELF program that the check reads to find the interpreter
// it names: its program headers and that name stand near its start.
inline constexpr std::size_t kProgramStartBytes = 65536;

// The interpreter (the dynamic loader) that an ELF program, one that
// ProgramKindOf takes as kProgram, names in its program headers, when bytes,
// the file's first bytes, hold them and the name whole; nothing when it names
// none or they lie past bytes. The kernel opens it before the program runs.
std::optional<std::string> ElfInterpreterOf(std::string_view bytes);

// Why a file of that form is refused, in words for the reason of a failed
// start; empty for kProgram and kScript.
std::string_view ProgramFormProblem(ProgramForm form);
