#include "reading/ReadPage.h"

#include "reading/ReaderContext.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentTypeNames.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/FieldBoxNames.h"

namespace zenotra {

namespace {

void clearWorkspacePanel(DocumentWorkspace& ws) {
    ws.setImage(ImageHolder::On, QImage());
    ws.setImage(ImageHolder::Arka, QImage());
    ws.panel().clearAll();
    ws.setActivePage(SidePage::Front);
}

// A type known before its page is placed, and no back side's: a passport, a
// card read by its zone definition, a defined type's front.
bool frontOnlyType(const QString& type) {
    return !type.isEmpty() && !type.contains(QStringLiteral("-Arka")) &&
           type != DocumentTypeNames::chipCard();
}

} // namespace

void ClearReadPanel(ReaderContext& services) {
    if (services.clearPanel)
        services.clearPanel();
    else
        clearWorkspacePanel(services.workspace);
}

void ShowReadPage(ReaderContext& services, FrontPanel front) {
    DocumentWorkspace& ws = services.workspace;
    FieldPanel& panel = ws.panel();
    const QImage page =
        ws.image(services.settings.orjinalResmiGoster ? ImageHolder::Orjinal : ImageHolder::Temp);
    const QString archiveFile = ws.currentArchiveFile();

    // The back page left open joins no page of another kind to the record shown
    // there: such a page is the front of a record of its own.
    if (ws.activePage() == SidePage::Back && frontOnlyType(ws.documentTypeName()))
        ws.setActivePage(SidePage::Front);
    if (ws.activePage() == SidePage::Back) {
        ws.setImage(ImageHolder::Arka, page);
        panel.setText(Box::EDIT_ARKAYUZ, archiveFile);
        return;
    }

    // The setting is read at each front placement, so a change in the file counts
    // from the next read on.
    const SettingKey& clearFirst = Keys::OnyuzTemizle;
    if (front == FrontPanel::AsSet &&
        panel.text(Box::EDIT_BELGETIPI) != QStringLiteral("Sadece Kaydet !") &&
        services.store.text(clearFirst.sectionName(), clearFirst.keyName(),
                            clearFirst.defaultText()) == QStringLiteral("1"))
        ClearReadPanel(services);
    ws.setImage(ImageHolder::On, page);
    panel.setText(Box::EDIT_ONYUZ, archiveFile);
}

} // namespace zenotra
