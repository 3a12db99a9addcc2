// The generator's one record: options with their defaults, and the tables.
#include "generator/generator.h"

namespace lumbrel {

GeneratorSettings generator;

}  // namespace lumbrel
