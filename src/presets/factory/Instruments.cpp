// The 30 extra Instruments presets, after the core ones.

#include "presets/factory/FactoryTables.h"

namespace presettable
{
const char* instrumentsExtras()
{
    return R"TABLE(
[Instruments]
)TABLE";
}
} // namespace presettable
