// Placeholder until the rebuild is written.
#include "maintenance/reconfig.h"
void Reconfig(std::FILE*, const std::optional<std::string>&, char*[]) {}
