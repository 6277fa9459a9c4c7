#pragma once

namespace zenotra {

class DocumentWorkspace;
class Interaction;
class ReadingServices;
class SettingsStore;
struct Settings;

// Reads a user-defined document type: every area of the type's section of the
// layout definitions file is cut from the active side's image (shifted by the
// reference position when detection found one) and recognised on its own.
void ReadCustomDocument(DocumentWorkspace& workspace, ReadingServices& services,
                        const SettingsStore& store, const Settings& settings,
                        Interaction& interaction);

} // namespace zenotra
