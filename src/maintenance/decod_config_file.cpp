// Placeholder until the decoded copy is written.
#include "maintenance/decod_config_file.h"
void DecodConfigFile(std::FILE*) {}
