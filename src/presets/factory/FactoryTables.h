#pragma once

// The factory library as text tables (format in presets/PresetTable.h), one table per category.

namespace presettable
{
const char* coreTable();

const char* bassExtras();
const char* padExtras();
const char* arpeggioExtras();
const char* sequenceExtras();
const char* sfxExtras();
const char* soundscapeExtras();
const char* instrumentsExtras();
} // namespace presettable
