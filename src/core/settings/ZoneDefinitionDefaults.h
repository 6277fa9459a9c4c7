#pragma once

class QString;

namespace zenotra {

class SettingsStore;

// Reads every built-in default of the zone definitions file through ReadSetting,
// so that they are present after the first start and user edits survive.
void writeZoneDefinitionDefaults(const SettingsStore& store, const QString& file);

} // namespace zenotra
