// The 30 extra Soundscape presets, after the core ones.

#include "presets/factory/FactoryTables.h"

namespace presettable
{
const char* soundscapeExtras()
{
    return R"TABLE(
[Soundscape]
)TABLE";
}
} // namespace presettable
