#pragma once

#include "settings/Settings.h"

#include <QDate>

namespace zenotra {

class DocumentWorkspace;
class SettingsStore;

// Reads every in-memory setting in the fixed order, with its side effects:
// folders created, Y limits scaled, the global key clamped, the dated archive
// folder fixed for `today`, the "Otomatik Tanı" toggle, window size and page
// visibility set on the workspace.
Settings LoadSettings(const SettingsStore& store, DocumentWorkspace& workspace, QDate today);

} // namespace zenotra
