// The generated files that the benchmarks read: to-do files of many request
// rows and configuration files of many kinds, as a large installation would
// have them.
#pragma once

#include <cstddef>
#include <string>

// rows request rows of five fields, about 40 bytes each, none of the kinds
// kind1 .. kind150; with listedKinds > 0 a start row and an application-list
// row of kind1 .. kind<listedKinds> come first.
std::string ToDoText(std::size_t rows, std::size_t listedKinds);

// A to-do file that starts the application true once: its request row with
// one value, a 1.
std::string OneApplicationToDo();

// The configuration lines for true (/bin/true, switch -a) and for kinds
// more kinds of six values each, scrambled, CR LF ended.
std::string ConfigText(std::size_t kinds);

// The same lines, plain.
std::string PlainConfigText(std::size_t kinds);

// Writes bytes to path; false when it cannot.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
