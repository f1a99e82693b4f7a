// Placeholder until the launch is written; starts nothing.
#include "launch/launch.h"
void Launch(std::FILE*, std::string_view, int, const RowTable&, const RowTable&) {}
