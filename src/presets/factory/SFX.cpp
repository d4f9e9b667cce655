// The 30 extra SFX presets, after the core ones.

#include "presets/factory/FactoryTables.h"

namespace presettable
{
const char* sfxExtras()
{
    return R"TABLE(
[SFX]
)TABLE";
}
} // namespace presettable
