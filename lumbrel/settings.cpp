// The generator's one record: options with their defaults, and the tables.
#include "lumbrel/lumbrel.h"

namespace lumbrel {

GeneratorSettings generator;

}  // namespace lumbrel
