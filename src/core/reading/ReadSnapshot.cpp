/*
 * Keeps copies of the workspace toggles and live settings, refreshed by take on the workspace's
 * thread, so a read sees one consistent set.
 */
#include "reading/ReadSnapshot.h"

#include "workspace/OwnerThread.h"

namespace zenotra {

ReadSnapshot::ReadSnapshot(const DocumentWorkspace& workspace, const Settings& live)
    : m_workspace(workspace), m_live(live), m_toggles(workspace.toggles()), m_settings(live) {}

void ReadSnapshot::take() {
    callInOwnerThread(&m_workspace, [this] {
        m_toggles = m_workspace.toggles();
        m_settings = m_live;
    });
}

} // namespace zenotra
