#include "launch/program_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr ElfMachine kX86_64{2, 1, 62};

// An ELF header of class (1 or 2), little endian, for machine and type,
// with count program headers of entrySize bytes right after it.
std::string ElfHeader(unsigned char elfClass, std::uint16_t machine, std::uint16_t type = 2,
                      std::uint16_t count = 9, std::uint16_t entrySize = 0) {
  const bool wide = elfClass == 2;
  std::string header(wide ? 64 : 52, '\0');
  header.replace(0, 4, "\x7f"
                       "ELF");
  header[4] = static_cast<char>(elfClass);
  header[5] = 1;
  header[6] = 1;
  auto put = [&header](std::size_t at, std::uint16_t value) {
    header[at] = static_cast<char>(value & 0xff);
    header[at + 1] = static_cast<char>(value >> 8);
  };
  put(16, type);
  put(18, machine);
  put(wide ? 32 : 28, static_cast<std::uint16_t>(header.size()));  // e_phoff
  put(wide ? 54 : 42, entrySize != 0 ? entrySize : (wide ? 56 : 32));
  put(wide ? 56 : 44, count);
  return header;
}

TEST(ProgramKindOf, ElfFilesByTheChecksOfTheLoader) {
  const std::string native = ElfHeader(2, 62);
  struct Case {
    const char* what;
    std::string head;
    std::uint64_t size;
    ProgramForm form;
  };
  const Case cases[] = {
      {"a program of the machine", native, 4096, ProgramForm::kProgram},
      {"a position-independent one", ElfHeader(2, 62, 3), 4096, ProgramForm::kProgram},
      {"a 32-bit x86 program", ElfHeader(1, 3), 4096, ProgramForm::kProgram},
      {"an ARM program", ElfHeader(2, 183), 4096, ProgramForm::kForeignProgram},
      {"a 32-bit ARM program", ElfHeader(1, 40), 4096, ProgramForm::kForeignProgram},
      {"big endian", [&] { std::string h = native; h[5] = 2; return h; }(), 4096,
       ProgramForm::kForeignProgram},
      {"an object file", ElfHeader(2, 62, 1), 4096, ProgramForm::kDamagedProgram},
      {"a core file", ElfHeader(2, 62, 4), 4096, ProgramForm::kDamagedProgram},
      {"no program headers", ElfHeader(2, 62, 2, 0), 4096, ProgramForm::kDamagedProgram},
      {"program headers of the wrong size", ElfHeader(2, 62, 2, 9, 32), 4096,
       ProgramForm::kDamagedProgram},
      {"program headers past the end", native, 64 + 56 * 9 - 1, ProgramForm::kDamagedProgram},
      {"program headers to the end", native, 64 + 56 * 9, ProgramForm::kProgram},
      {"more program headers than the loader reads", ElfHeader(2, 62, 2, 1200), 1 << 20,
       ProgramForm::kDamagedProgram},
      {"cut inside its header", native.substr(0, 15), 15, ProgramForm::kDamagedProgram},
      {"an unknown class", [&] { std::string h = native; h[4] = 3; return h; }(), 4096,
       ProgramForm::kDamagedProgram},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgramKindOf(c.head, c.size, kX86_64).form, c.form) << c.what;
  }
  // A machine that cannot be told takes every ELF program as its own.
  EXPECT_EQ(ProgramKindOf(ElfHeader(2, 183), 4096, ElfMachine{}).form, ProgramForm::kProgram);
  EXPECT_EQ(ProgramKindOf(ElfHeader(2, 183, 1), 4096, ElfMachine{}).form,
            ProgramForm::kDamagedProgram);
  // On AArch64 a 32-bit ARM program runs, a 32-bit x86 one does not.
  const ElfMachine aarch64{2, 1, 183};
  EXPECT_EQ(ProgramKindOf(ElfHeader(1, 40), 4096, aarch64).form, ProgramForm::kProgram);
  EXPECT_EQ(ProgramKindOf(ElfHeader(1, 3), 4096, aarch64).form, ProgramForm::kForeignProgram);
}

TEST(ProgramKindOf, ScriptsByTheirFirstLineAsTheScriptLoaderReadsIt) {
  struct Case {
    std::string head;
    ProgramForm form;
    std::string interpreter;
  };
  const std::string longName = "/" + std::string(300, 'x');
  const Case cases[] = {
      {"#!/bin/sh\necho hi\n", ProgramForm::kScript, "/bin/sh"},
      {"#! \t/usr/bin/env python3 -u\n", ProgramForm::kScript, "/usr/bin/env"},
      {"#!/bin/sh", ProgramForm::kScript, "/bin/sh"},
      // A carriage return is part of the name: a script saved on Windows.
      {"#!/bin/sh\r\n", ProgramForm::kScript, "/bin/sh\r"},
      {"#!relative/interp\n", ProgramForm::kScript, "relative/interp"},
      {"#!\n", ProgramForm::kNotAProgram, ""},
      {"#!   \t\n", ProgramForm::kNotAProgram, ""},
      // A name that the buffer cuts is refused; one with its end inside the
      // buffer is taken, though the line goes on.
      {"#!" + longName, ProgramForm::kNotAProgram, ""},
      {"#!/bin/sh " + longName, ProgramForm::kScript, "/bin/sh"},
      {"echo hi\n", ProgramForm::kNotAProgram, ""},
      {"", ProgramForm::kNotAProgram, ""},
      {" #!/bin/sh\n", ProgramForm::kNotAProgram, ""},
      {"MZ\x90", ProgramForm::kNotAProgram, ""},
  };
  for (const Case& c : cases) {
    ProgramKind kind = ProgramKindOf(c.head, c.head.size(), kX86_64);
    EXPECT_EQ(kind.form, c.form) << c.head;
    EXPECT_EQ(kind.interpreter, c.interpreter) << c.head;
  }
}

// A 64-bit program whose one program header is a PT_INTERP of size bytes at
// offset, followed by name.
std::string WithInterpreter(const std::string& name, std::uint64_t offset, std::uint64_t size) {
  std::string program = ElfHeader(2, 62, 3, 1);
  std::string header(56, '\0');
  auto put = [&header](std::size_t at, std::uint64_t value) {
    for (std::size_t i = 0; i < 8; ++i) header[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  };
  header[0] = 3;  // PT_INTERP
  put(8, offset);
  put(32, size);
  return program + header + name;
}

TEST(ElfInterpreterOf, TheLoaderThatTheProgramHeadersName) {
  const std::string loader = "/lib64/ld-linux-x86-64.so.2";
  const std::uint64_t at = 64 + 56;
  const std::string named(loader + '\0');
  EXPECT_EQ(ElfInterpreterOf(WithInterpreter(named, at, named.size())), loader);
  // A name without its terminating null, one past the bytes read, or a
  // program header past them: nothing that can be told.
  EXPECT_EQ(ElfInterpreterOf(WithInterpreter(loader, at, loader.size())), std::nullopt);
  EXPECT_EQ(ElfInterpreterOf(WithInterpreter(named, at, named.size() + 1)), std::nullopt);
  EXPECT_EQ(ElfInterpreterOf(WithInterpreter(named, at, named.size()).substr(0, 100)),
            std::nullopt);
  // A program header of another type: no loader, a static program.
  std::string staticProgram = WithInterpreter(named, at, named.size());
  staticProgram[64] = 1;  // PT_LOAD
  EXPECT_EQ(ElfInterpreterOf(staticProgram), std::nullopt);
  EXPECT_EQ(ElfInterpreterOf("#!/bin/sh\n"), std::nullopt);
}

TEST(ElfMachineOf, ReadsTheClassByteOrderAndMachineOfAHeader) {
  ElfMachine machine = ElfMachineOf(ElfHeader(2, 62));
  EXPECT_EQ(machine.elfClass, 2);
  EXPECT_EQ(machine.data, 1);
  EXPECT_EQ(machine.machine, 62);
  EXPECT_EQ(ElfMachineOf("#!/bin/sh\n").machine, 0);
  EXPECT_EQ(ElfMachineOf("").machine, 0);
}

}  // namespace
