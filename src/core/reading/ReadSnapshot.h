#pragma once

#include "settings/Settings.h"
#include "workspace/DocumentWorkspace.h"

namespace zenotra {

// What a read uses of the window's toggles and of the settings, copied in the
// workspace's thread as the read starts. The clerk may flip a toggle (or the
// settings may be loaded again) while the read runs on its own thread: the
// read goes on with what it started with, and never sees a value half written.
class ReadSnapshot {
public:
    // Keeps both: `live` is the settings record the program loads and reloads.
    ReadSnapshot(const DocumentWorkspace& workspace, const Settings& live);

    // Copies the toggles and the settings as they are now; in the workspace's
    // thread (a worker's call is made there, the worker waiting).
    void take();

    const Toggles& toggles() const { return m_toggles; }
    const Settings& settings() const { return m_settings; }

private:
    const DocumentWorkspace& m_workspace;
    const Settings& m_live;
    Toggles m_toggles;
    Settings m_settings;
};

} // namespace zenotra
