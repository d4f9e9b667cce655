// The 30 extra Arpeggio presets, after the core ones.

#include "presets/factory/FactoryTables.h"

namespace presettable
{
const char* arpeggioExtras()
{
    return R"TABLE(
[Arpeggio]
)TABLE";
}
} // namespace presettable
