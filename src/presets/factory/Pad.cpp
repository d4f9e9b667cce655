// The 30 extra Pad presets, after the core ones.

#include "presets/factory/FactoryTables.h"

namespace presettable
{
const char* padExtras()
{
    return R"TABLE(
[Pad]
)TABLE";
}
} // namespace presettable
