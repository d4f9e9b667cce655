// The 30 extra Bass presets, after the core ones.

#include "presets/factory/FactoryTables.h"

namespace presettable
{
const char* bassExtras()
{
    return R"TABLE(
[Bass]
)TABLE";
}
} // namespace presettable
