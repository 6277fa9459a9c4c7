#pragma once

#include <QDate>

#include <functional>

namespace zenotra {

class DocumentWorkspace;
class SettingsStore;
struct Settings;

// What every reader works on. The reading driver builds one for the run and
// hands it to each reader; the references must outlive it.
struct ReaderContext {
    DocumentWorkspace& workspace;
    const SettingsStore& store;
    const Settings& settings; // the in-memory record; reloads are seen at once
    // The record store's ClearPanel (field panel, both views, front page, status
    // line). When none is plugged in, the workspace part is cleared alone.
    std::function<void()> clearPanel = {};
    // Today's date for the century of zone birth dates; the system date when empty.
    std::function<QDate()> today = {};

    QDate currentDate() const { return today ? today() : QDate::currentDate(); }
};

} // namespace zenotra
