// The 30 extra Sequence presets, after the core ones.

#include "presets/factory/FactoryTables.h"

namespace presettable
{
const char* sequenceExtras()
{
    return R"TABLE(
[Sequence]
)TABLE";
}
} // namespace presettable
